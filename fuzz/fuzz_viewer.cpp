// The service window's received-character viewer: a text file loaded for each display form
// (ViewerFile::load, and the viewer it fills: loadedItemCount, CalibrationViewer::load), the
// bytes received from the line (CalibrationViewer::receive into a small buffer) and the lines
// the window shows of them (ViewerLines::shape). Properties: Ascii loads the file's bytes less
// a final CR LF, Hex and Decimal its first field, never more than the limit; what Save writes,
// an Ascii load reads back; received bytes count as as many values as they are; a full buffer
// drops only its oldest text and never splits a value; shaping the bytes in two pieces gives
// the text shaping them at once gives, with no line longer than the forced break.
#include "FuzzSupport.h"
#include "files/DelimitedFieldReader.h"
#include "service/CalibrationViewer.h"
#include "service/ViewerFile.h"
#include "service/ViewerLines.h"

#include <algorithm>
#include <cctype>

using namespace telim;
using namespace telim::fuzz;

namespace {

constexpr ViewerDisplay kDisplays[] = {ViewerDisplay::Ascii, ViewerDisplay::Hex,
                                       ViewerDisplay::Decimal};
constexpr std::size_t kSmallLimit = 64;
/// Above any input libFuzzer makes here, so a load takes the whole file as with the window's
/// limit of 1 MiB (which a load allocates in full, too slow for millions of runs).
constexpr std::size_t kWholeLimit = 8192;

bool blank(char c) {
    return c == ' ' || c == '\t';
}

void checkLoad(std::string_view input, ViewerDisplay display, std::size_t limit) {
    const ViewerLoad loaded = ViewerFile::load(ScratchFile::instance().path(), display, limit);
    if (display == ViewerDisplay::Ascii) {
        FUZZ_CHECK(loaded.ok());
        FUZZ_CHECK(input.compare(0, loaded.text.size(), loaded.text) == 0);
        if (loaded.truncated) FUZZ_CHECK(loaded.text.size() == limit);
        else FUZZ_CHECK(loaded.text == input || loaded.text + "\r\n" == input);
        if (loaded.text.size() + 2 == input.size() && !loaded.truncated)
            FUZZ_CHECK(input.substr(input.size() - 2) == "\r\n");
    } else {
        const DelimitedFieldReader::Field field = DelimitedFieldReader::fromText(input, limit);
        FUZZ_CHECK(loaded.ok() == (field.status == DelimitedFieldReader::Status::Ok));
        if (loaded.ok())
            FUZZ_CHECK(loaded.text == field.text && loaded.truncated == field.truncated);
    }
    if (!loaded.ok()) return;
    FUZZ_CHECK(loaded.text.size() <= limit);

    // The viewer the load fills.
    const std::size_t items = loadedItemCount(display, loaded.text);
    if (display == ViewerDisplay::Ascii) {
        FUZZ_CHECK(items == loaded.text.size());
    } else {
        FUZZ_CHECK(items <= (loaded.text.size() + 1) / 2);
        const bool allBlank = std::all_of(loaded.text.begin(), loaded.text.end(), blank);
        FUZZ_CHECK((items == 0) == allBlank);
    }
    CalibrationViewer viewer(limit);
    viewer.open();
    viewer.setDisplay(display);
    viewer.load(loaded.text, items);
    FUZZ_CHECK(viewer.buffer() == loaded.text.substr(0, viewer.limit()));
    FUZZ_CHECK(viewer.shownText() == viewer.buffer());
    FUZZ_CHECK(viewer.counter().count() == items);
}

/// What Save writes, an Ascii load reads back.
void checkSaveLoad(std::string_view text) {
    const std::string& path = ScratchFile::instance().otherPath();
    const FileWriteResult saved = ViewerFile::save(path, text);
    FUZZ_CHECK(saved.ok);
    const ViewerLoad loaded = ViewerFile::load(path, ViewerDisplay::Ascii, kWholeLimit);
    FUZZ_CHECK(loaded.ok() && !loaded.truncated && loaded.text == text);
}

void checkReceive(std::string_view input, ViewerDisplay display) {
    std::string whole;
    for (char c : input)
        whole += displayPiece(display, static_cast<std::uint8_t>(c));
    if (display == ViewerDisplay::Ascii) FUZZ_CHECK(whole == input);
    else FUZZ_CHECK(loadedItemCount(display, whole) == input.size());

    CalibrationViewer viewer(kSmallLimit);
    viewer.open();
    viewer.setDisplay(display);
    const std::size_t stopAt = input.size() / 2;
    std::string shownAtStop;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (i == stopAt) {
            viewer.setStopUpdate(true);
            shownAtStop = viewer.shownText();
        }
        viewer.receive(static_cast<std::uint8_t>(input[i]));
        FUZZ_CHECK(viewer.buffer().size() <= viewer.limit());
        if (i < stopAt) FUZZ_CHECK(viewer.shownText() == viewer.buffer());
        else FUZZ_CHECK(viewer.shownText() == shownAtStop);
    }
    FUZZ_CHECK(viewer.counter().count() == input.size());
    viewer.setStopUpdate(false);
    FUZZ_CHECK(viewer.shownText() == viewer.buffer());

    // Only the oldest text is dropped, and a value is never cut in two.
    const std::string& kept = viewer.buffer();
    FUZZ_CHECK(kept.size() <= whole.size());
    FUZZ_CHECK(whole.compare(whole.size() - kept.size(), kept.size(), kept) == 0);
    if (display != ViewerDisplay::Ascii && kept.size() < whole.size()) {
        FUZZ_CHECK(!kept.empty() && std::isxdigit(static_cast<unsigned char>(kept[0])));
        FUZZ_CHECK(blank(whole[whole.size() - kept.size() - 1]));
    }
}

void checkLines(std::string_view input) {
    ViewerLines lines;
    const std::string atOnce = lines.shape(input);
    FUZZ_CHECK(atOnce.find('\r') == std::string::npos);
    std::size_t column = 0;
    for (char c : atOnce) {
        column = c == '\n' ? 0 : column + 1;
        FUZZ_CHECK(column <= static_cast<std::size_t>(ViewerLines::kForceBreak));
    }
    // Only line ends are added or changed: the other characters are all there, in order.
    std::string kept(input);
    kept.erase(
        std::remove_if(kept.begin(), kept.end(), [](char c) { return c == '\r' || c == '\n'; }),
        kept.end());
    std::string shownChars = atOnce;
    shownChars.erase(std::remove(shownChars.begin(), shownChars.end(), '\n'), shownChars.end());
    FUZZ_CHECK(shownChars == kept);

    // In two pieces, cut in the middle and just after the first CR.
    std::vector<std::size_t> cuts = {input.size() / 2};
    if (const std::size_t cr = input.find('\r'); cr != std::string_view::npos)
        cuts.push_back(cr + 1);
    for (std::size_t cut : cuts) {
        ViewerLines pieces;
        const std::string first = pieces.shape(input.substr(0, cut));
        FUZZ_CHECK(first + pieces.shape(input.substr(cut)) == atOnce);
    }
    lines.reset();
    FUZZ_CHECK(lines.shape(input) == atOnce);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = textOf(data, size);
    ScratchFile::instance().write(input);
    for (ViewerDisplay display : kDisplays) {
        checkLoad(input, display, kWholeLimit);
        checkLoad(input, display, kSmallLimit);
        checkReceive(input.substr(0, std::min<std::size_t>(size, 512)), display);
    }
    checkSaveLoad(input);
    checkLines(input);
    return 0;
}

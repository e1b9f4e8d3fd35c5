/*
 * Builds, parses, names and compares HistoryLine values. Every line comes from onPort or onDevice,
 * and each of them writes the canonical option text. parse splits user text into shell words,
 * picks out exactly one port or device plus an optional --port-number, and then rebuilds the line
 * through those two factories. stored keeps text exactly as an entry saved it. nameTag turns a
 * line into the file-name piece used in history entry names.
 */
#include "files/HistoryLine.h"

#include "files/ShellWords.h"
#include "model/Numbers.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <vector>

namespace telim {

namespace {

constexpr std::size_t kMaxTagLength = 120;

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

/// A number of digits alone (leading zeros allowed); nullopt for anything else or one too
/// large for an int.
std::optional<int> digitsValue(const std::string& text) {
    // from_chars fails with result_out_of_range on values too large for an int, so "99999999999"
    // gives nullopt.
    if (!isAllDigits(text)) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end) return std::nullopt;
    return value;
}

std::string normalPath(const std::string& path) {
    // lexically_normal turns "/dev//ttyUSB0/" into "/dev/ttyUSB0/", and the loop then strips the
    // trailing slash. The size check keeps a lone "/" intact.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string portNumberText(std::optional<int> portNumberOption) {
    return portNumberOption ? " --port-number " + std::to_string(*portNumberOption) : std::string();
}

// What of `text` may stand in a file name: "/dev/ttyUSB0" gives "dev-ttyUSB0".
std::string safeForName(const std::string& text) {
    // Each run of other characters becomes one dash, and none is added at the start. For example,
    // "/dev/ttyUSB0" skips the first '/', keeps "dev", turns the second '/' into '-' and gives
    // "dev-ttyUSB0".
    std::string out;
    for (const char c : text) {
        const bool keep =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '+';
        if (keep) out += c;
        else if (!out.empty() && out.back() != '-') out += '-';
    }
    // The tag is cut before it is trimmed, so a dash or dot left at the cut is removed too.
    if (out.size() > kMaxTagLength) out.resize(kMaxTagLength);
    while (!out.empty() && (out.back() == '-' || out.back() == '.'))
        out.pop_back();
    // Leading dots and dashes are dropped, so a tag never begins with '.' or '-'.
    const auto first = out.find_first_not_of(".-");
    return first == std::string::npos ? std::string() : out.substr(first);
}

/// The port a word names ("3", "03"); nullopt for anything else or a number outside 1..16.
std::optional<HistoryLine> portWord(const std::string& word) {
    const auto number = digitsValue(word);
    // A word that is not digits, or that overflows, becomes 0. onPort rejects 0, so the result is
    // nullopt.
    const HistoryLine line = HistoryLine::onPort(number.value_or(0));
    return line.isPort() ? std::optional<HistoryLine>(line) : std::nullopt;
}

std::optional<HistoryLine> deviceWord(const std::string& word) {
    const HistoryLine line = HistoryLine::onDevice(word);
    return line.isDevice() ? std::optional<HistoryLine>(line) : std::nullopt;
}

} // namespace

HistoryLine HistoryLine::onPort(int number, std::optional<int> portNumberOption) {
    HistoryLine line;
    // A number outside 1..16 returns the default line, which is unknown and has empty text.
    if (number < kFirstPort || number > kLastPort) return line;
    line.kind_ = Kind::Port;
    line.port_ = number;
    line.portNumberOption_ = portNumberOption;
    line.text_ = "--port " + std::to_string(number) + portNumberText(portNumberOption);
    return line;
}

HistoryLine HistoryLine::onDevice(const std::string& path, std::optional<int> portNumberOption) {
    HistoryLine line;
    if (path.empty()) return line;
    line.kind_ = Kind::Device;
    line.device_ = path;
    line.normalDevice_ = normalPath(path);
    line.portNumberOption_ = portNumberOption;
    // The path is shell-quoted so that parse reads the text back to the same device.
    line.text_ = "--device " + shellQuoted(path) + portNumberText(portNumberOption);
    return line;
}

std::optional<HistoryLine> HistoryLine::parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // A bare port or device is taken as it is; options as a shell would split them.
    if (text[0] != '-') return isAllDigits(text) ? portWord(text) : deviceWord(text);
    const std::vector<std::string> words = shellWords(text);
    std::optional<HistoryLine> line;
    std::optional<int> portNumberOption;
    // take refuses a malformed value and also refuses a second port or device.
    auto take = [&line](std::optional<HistoryLine> named) {
        if (!named || line) return false; // malformed, or a second port or device
        line = std::move(named);
        return true;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool hasNext = i + 1 < words.size();
        bool ok = true;
        // `++i` consumes the option's value. A trailing "--port" with no value falls through to
        // the final else and fails.
        if (w == "--port" && hasNext) ok = take(portWord(words[++i]));
        else if (startsWith(w, "--port=")) ok = take(portWord(w.substr(7)));
        else if (w == "--device" && hasNext) ok = take(deviceWord(words[++i]));
        else if (startsWith(w, "--device=")) ok = take(deviceWord(w.substr(9)));
        // The port number a device stands for: kept, though it does not change the line.
        else if (w == "--port-number" && hasNext) portNumberOption = digitsValue(words[++i]);
        else if (startsWith(w, "--port-number=")) portNumberOption = digitsValue(w.substr(14));
        else ok = false;
        if (!ok) return std::nullopt;
    }
    if (!line) return std::nullopt;
    // The line is rebuilt so that its text is canonical: "--port=03" is written as "--port 3".
    return line->isPort() ? onPort(line->port_, portNumberOption)
                          : onDevice(line->device_, portNumberOption);
}

HistoryLine HistoryLine::stored(const std::string& text) {
    HistoryLine line = parse(text).value_or(HistoryLine());
    // The saved text is kept even when it names no line, so it is written back unchanged.
    line.text_ = text;
    return line;
}

std::optional<int> HistoryLine::port() const {
    return isPort() ? std::optional<int>(port_) : std::nullopt;
}

std::string HistoryLine::nameTag() const {
    if (isPort()) return "port" + std::to_string(port_);
    // An unknown line takes its tag from its stored text.
    std::string tag = safeForName(isDevice() ? normalDevice_ : text_);
    if (!tag.empty()) return tag;
    return isDevice() ? "device" : "line";
}

bool HistoryLine::operator==(const HistoryLine& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
    case Kind::Port: return port_ == other.port_;
    case Kind::Device: return normalDevice_ == other.normalDevice_;
    // Any two unknown lines compare equal.
    case Kind::Unknown: return true;
    }
    return false;
}

} // namespace telim

/*
 * Presentation model of the service window, with control states kept in an array indexed by
 * ServiceItem. Clicks start power, LBT and IR commands on the serial link, and one timer walks the
 * exchange's steps: open the port, enter configuration mode, then take each answer. A command
 * click sets outcome_ to Running, and the answer tick or a failure ends it as Succeeded or Failed,
 * only while it is still Running. The calibration viewer gets characters from the receive event or
 * from polls. Polls are skipped while the timer runs, and a failed poll halts them until the next
 * click.
 */
#include "forms/ServiceForm.h"

#include "device/SerialLink.h"
#include "device/ServiceFrame.h"
#include "files/FileMessages.h"
#include "forms/MainForm.h"
#include "model/Numbers.h"
#include "service/CommEventText.h"
#include "service/ViewerFile.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace telim {

namespace {

// Preset for both file dialogs; viewerSave ends without saving when the returned name is one that
// ViewerFile::isPreset accepts.
constexpr const char* kTxtPreset = "*.txt";

// Pairs a control with its initial caption; the constructor applies all of them once.
struct Caption {
    ServiceItem item;
    const char* caption;
};

// Empty captions belong to labels that only answers fill; load clears PowerValues, Label1 and
// Label2 again.
constexpr Caption kCaptions[] = {
    {ServiceItem::StartPowerSet, "Start Power Setting"},
    {ServiceItem::PowerStore, "Stop Power Setting"},
    {ServiceItem::PLow, "Low"},
    {ServiceItem::PMid, "Mid"},
    {ServiceItem::PHigh, "High"},
    {ServiceItem::PDown, "Down"},
    {ServiceItem::PUp, "Up"},
    {ServiceItem::PowerValues, ""},
    {ServiceItem::Command1, "Write LBT treshold to EEPROM"},
    {ServiceItem::Label1, ""},
    {ServiceItem::Label2, ""},
    {ServiceItem::Command2, "Clear IR Calibration flag"},
    {ServiceItem::Command3, "Exit"},
    {ServiceItem::Command4, "View Calibration Data"},
    {ServiceItem::ViewFrame, ""},
    {ServiceItem::CalibView, ""},
    {ServiceItem::NumChar, "0"},
    {ServiceItem::Check1, "Stop Update"},
    {ServiceItem::AscVal, "Ascii"},
    {ServiceItem::HexVal, "Hex"},
    {ServiceItem::DecVal, "Decimal"},
    {ServiceItem::ViewLoad, "Load"},
    {ServiceItem::ViewSave, "Save"},
    {ServiceItem::ViewForeColor, "Fore Color"},
    {ServiceItem::ViewBackColor, "Back Color"},
    {ServiceItem::ViewExit, "Exit"},
};

// The controls inside the viewer frame: they take no click while it is hidden.
bool isViewerControl(ServiceItem item) {
    switch (item) {
    case ServiceItem::CalibView:
    case ServiceItem::Check1:
    case ServiceItem::AscVal:
    case ServiceItem::HexVal:
    case ServiceItem::DecVal:
    case ServiceItem::ViewLoad:
    case ServiceItem::ViewSave:
    case ServiceItem::ViewExit:
    case ServiceItem::ViewForeColor:
    case ServiceItem::ViewBackColor:
    case ServiceItem::NumChar: return true;
    default: return false;
    }
}

// PLow falls to the default branch, so it and any unlisted item send the Low key.
PowerKey keyOf(ServiceItem item) {
    switch (item) {
    case ServiceItem::PMid: return PowerKey::Mid;
    case ServiceItem::PHigh: return PowerKey::High;
    case ServiceItem::PDown: return PowerKey::Down;
    case ServiceItem::PUp: return PowerKey::Up;
    default: return PowerKey::Low;
    }
}

// The error_code overload reports a filesystem error as false instead of throwing, so an
// unreadable path counts as absent.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

// The port number is wrapped in a function so the other constructor can replace it. ViewFrame and
// CalibView start hidden until syncViewerItems ties them to the viewer's open state.
ServiceForm::ServiceForm(ServiceFormView& view, SerialLink* link, StatusSink mainStatus,
                         int portNumber, std::size_t viewerLimit)
    : view_(view), link_(link), mainStatus_(std::move(mainStatus)),
      portNumber_([portNumber] { return portNumber; }), viewer_(viewerLimit) {
    for (const Caption& c : kCaptions)
        it(c.item).caption = c.caption;
    it(ServiceItem::ViewFrame).visible = false;
    it(ServiceItem::CalibView).visible = false;
}

ServiceForm::ServiceForm(ServiceFormView& view, SerialLink* link, MainForm& main)
    : ServiceForm(
          view, link,
          [&main](const std::string& text, const std::string& detail) {
              main.screen().setErrMsg1(text, detail);
          },
          0) {
    // Replaced after delegation, so openTick asks the main window for its port number when the
    // line opens, not when this form is built.
    portNumber_ = [&main] { return main.exchanges().portNumber(); };
}

// ---- state --------------------------------------------------------------------------------

const ItemState& ServiceForm::item(ServiceItem item) const {
    // The enumerators come from the same item list that sizes items_, so every ServiceItem is a
    // valid index.
    return items_[static_cast<std::size_t>(item)];
}

const ItemState& ServiceForm::item(const std::string& name) const {
    // A static default is returned for unknown names, so the returned reference stays valid.
    static const ItemState kNone{};
    const auto found = serviceItemNamed(name);
    return found ? item(*found) : kNone;
}

ItemState& ServiceForm::it(ServiceItem item) {
    return items_[static_cast<std::size_t>(item)];
}

std::optional<std::string> ServiceForm::takeFocusRequest() {
    std::optional<std::string> out;
    // Swapping leaves focusRequest_ empty, so each request is handed out once.
    out.swap(focusRequest_);
    return out;
}

bool ServiceForm::portOpen() const {
    return link_ && link_->isOpen();
}

void ServiceForm::status(const std::string& text, const std::string& detail) {
    if (mainStatus_) mainStatus_(text, detail);
}

void ServiceForm::failWithBeep(const std::string& text, const std::string& detail) {
    status(text, detail);
    // Only a running command becomes Failed; with none running, the status and beep leave the
    // earlier outcome unchanged.
    if (outcome_.result == ServiceOutcome::Result::Running)
        outcome_ = {ServiceOutcome::Result::Failed, text, {}, 0, 0};
    view_.beep();
}

void ServiceForm::reportLinkError(const LinkStatus& linkStatus) {
    // A status without an error still ends here as the generic device-unavailable message;
    // otherwise the link's message goes out with its advice as detail.
    if (linkStatus.ok()) failWithBeep(kDeviceUnavailableMessage);
    else failWithBeep(linkErrorMessage(linkStatus), linkStatus.advice);
}

// Empties the input buffer, then sends; a failed send is reported and gives false.
bool ServiceForm::sendDiscarding(const Bytes& bytes) {
    // Dereferences link_; powerKey, its only caller here, checks portOpen first.
    const LinkStatus sent = ServiceExchange::sendDiscarding(*link_, bytes);
    if (sent.ok()) return true;
    reportLinkError(sent);
    return false;
}

// ---- window life --------------------------------------------------------------------------

void ServiceForm::load() {
    viewerPollHalted_ = false;
    viewer_.reset();
    focusRequest_.reset();
    for (ServiceItem i : {ServiceItem::PowerValues, ServiceItem::Label1, ServiceItem::Label2})
        it(i).caption.clear();
    // PLow is selected without sending "a": the window's line opens only on the first tick.
    selectPowerOption(ServiceItem::PLow);
    selectDisplay(ViewerDisplay::Decimal);
    syncViewerItems();
    // Restarting puts the exchange back at its first step, so the first tick after the open delay
    // runs openTick.
    exchange_.restart();
    timer1_.setInterval(ServiceExchange::kOpenDelayMs);
    timer1_.setEnabled(true);
}

void ServiceForm::unload() {
    // The timer stops before the port closes, so no pending tick works on the closed line.
    timer1_.setEnabled(false);
    timer1_.setInterval(0);
    if (portOpen()) link_->close();
    viewer_.close();
    syncViewerItems();
}

// ---- the answer timer ---------------------------------------------------------------------

void ServiceForm::timer1Tick() {
    // Every step other than OpenPort and ConfigMode is an answer step.
    switch (exchange_.step()) {
    case ServiceStep::OpenPort: openTick(); break;
    case ServiceStep::ConfigMode: configModeTick(); break;
    default: answerTick(); break;
    }
}

void ServiceForm::openTick() {
    if (!link_) {
        // With no link there is nothing to retry: the timer is stopped for good.
        timer1_.setEnabled(false);
        timer1_.setInterval(0);
        failWithBeep(kDeviceUnavailableMessage);
        return;
    }
    const LinkStatus opened = exchange_.openLine(*link_, portNumber_());
    if (!opened.ok()) {
        // The window stays usable; its commands report the closed port.
        timer1_.setEnabled(false);
        timer1_.setInterval(0);
        reportLinkError(opened);
        return;
    }
    // On success the timer is rearmed with the configuration-mode delay for the next tick.
    timer1_.setEnabled(true);
    timer1_.setInterval(ServiceExchange::kConfigModeDelayMs);
}

void ServiceForm::configModeTick() {
    // One-shot: the timer is stopped before the frame is sent.
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    // The modem's acknowledge is not read: the next command's buffer read discards it.
    const LinkStatus sent = exchange_.enterConfigMode(link_);
    if (!sent.ok()) reportLinkError(sent);
}

void ServiceForm::answerTick() {
    // Each answer is taken once; the timer stays stopped until startCommand arms it again.
    timer1_.setEnabled(false);
    timer1_.setInterval(0);
    const ServiceResult result = exchange_.takeAnswer(link_);
    // A tick with no awaited command changes nothing, outcome included.
    if (result.kind == ServiceResult::Kind::NotAwaited) return;
    if (result.kind == ServiceResult::Kind::LineFailed) {
        clearAnswerLabels();
        // reportLinkError ends a running command as failed.
        reportLinkError(result.line);
        return;
    }
    const ServiceCommand command = result.command;
    const ServiceAnswer& judged = result.answer;
    if (result.kind == ServiceResult::Kind::Refused) {
        clearAnswerLabels();
        failWithBeep(judged.message);
        return;
    }
    // Power store fills PowerValues and LBT fills Label2 (raw) and Label1 (dBm); power entry and
    // IR answers give only the status message.
    if (command == ServiceCommand::PowerStore)
        it(ServiceItem::PowerValues).caption = judged.levelsText;
    if (command == ServiceCommand::Lbt) {
        it(ServiceItem::Label2).caption = std::to_string(judged.lbtRaw);
        it(ServiceItem::Label1).caption = std::to_string(judged.lbtDbm);
    }
    status(judged.message);
    // Only a running command records success, with the answer's levels and LBT values.
    if (outcome_.result == ServiceOutcome::Result::Running)
        outcome_ = {ServiceOutcome::Result::Succeeded, judged.message, judged.levels, judged.lbtRaw,
                    judged.lbtDbm};
}

void ServiceForm::clearAnswerLabels() {
    for (ServiceItem i : {ServiceItem::Label1, ServiceItem::Label2, ServiceItem::PowerValues})
        it(i).caption.clear();
}

// ---- commands -----------------------------------------------------------------------------

void ServiceForm::otherClick() {
    viewerPollHalted_ = false; // the user acts: a halted viewer tries the line again
    syncViewerItems();
}

void ServiceForm::click(ServiceItem clicked) {
    viewerPollHalted_ = false; // the user acts: a halted viewer tries the line again
    const ItemState& state = item(clicked);
    // Clicks on hidden or disabled controls, and on viewer controls while the viewer is closed, do
    // nothing, not even syncViewerItems.
    if (!state.enabled || !state.visible) return;
    if (isViewerControl(clicked) && !viewer_.isOpen()) return;
    switch (clicked) {
    case ServiceItem::StartPowerSet:
    case ServiceItem::PowerStore:
    case ServiceItem::Command1:
    // These four commands become Running before the port check, so a closed port ends them as
    // Failed through failWithBeep.
    case ServiceItem::Command2: outcome_ = {ServiceOutcome::Result::Running, {}, {}, 0, 0}; break;
    default: break;
    }

    switch (clicked) {
    case ServiceItem::StartPowerSet:
        // Returning the void call skips syncViewerItems; the command never started.
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        it(ServiceItem::PowerValues).caption.clear();
        status("Wait - Entering Power setting mode");
        startCommand(ServiceCommand::PowerEntry, serviceFrame(kPowerLevelCommand));
        break;
    case ServiceItem::PowerStore:
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        startCommand(ServiceCommand::PowerStore, powerKeyCommand(PowerKey::Store));
        break;
    case ServiceItem::PLow:
    case ServiceItem::PMid:
    case ServiceItem::PHigh:
        // The option is checked before its key is sent, so the selection changes even when the
        // port is closed and nothing is sent.
        selectPowerOption(clicked);
        powerKey(clicked);
        break;
    case ServiceItem::PDown:
    case ServiceItem::PUp: powerKey(clicked); break;
    case ServiceItem::Command1:
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        it(ServiceItem::Label1).caption.clear();
        it(ServiceItem::Label2).caption.clear();
        status("Wait - LBT Treshold reading in progress");
        startCommand(ServiceCommand::Lbt, serviceFrame(kLbtCommand));
        break;
    case ServiceItem::Command2:
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        status("Waiting for the response");
        startCommand(ServiceCommand::Ir, serviceFrame(kIrCommand));
        break;
    case ServiceItem::Command3:
        // unload stops the timer, closes the port and the viewer before the view closes the
        // window.
        unload();
        view_.closeWindow();
        break;
    case ServiceItem::Command4: openViewer(); break;
    case ServiceItem::Check1: viewer_.setStopUpdate(!viewer_.stopUpdate()); break;
    case ServiceItem::AscVal: selectDisplay(ViewerDisplay::Ascii); break;
    case ServiceItem::HexVal: selectDisplay(ViewerDisplay::Hex); break;
    case ServiceItem::DecVal: selectDisplay(ViewerDisplay::Decimal); break;
    case ServiceItem::CalibView:
        // A click into the viewer text clears it and moves focus to ViewExit.
        viewer_.clear();
        focusRequest_ = serviceItemName(ServiceItem::ViewExit);
        break;
    case ServiceItem::ViewExit: viewer_.close(); break;
    case ServiceItem::ViewSave: viewerSave(); break;
    case ServiceItem::ViewLoad: viewerLoad(); break;
    case ServiceItem::ViewForeColor: chooseColour(true); break;
    case ServiceItem::ViewBackColor: chooseColour(false); break;
    default: break;
    }
    // After each handled click, frame visibility, Check1 and NumChar are brought in line with the
    // viewer.
    syncViewerItems();
}

// Sets the mode, empties the input buffer, sends the frame and arms the answer timer once.
void ServiceForm::startCommand(ServiceCommand command, const Bytes& frame) {
    // Dereferences link_; each caller checks portOpen first.
    const LinkStatus sent = exchange_.startCommand(*link_, command, frame);
    if (!sent.ok()) return reportLinkError(sent);
    // The answer timer is armed only after a successful send; a failed send is reported and the
    // timer stays stopped.
    timer1_.setEnabled(true);
    timer1_.setInterval(ServiceExchange::kAnswerDelayMs);
}

void ServiceForm::selectPowerOption(ServiceItem option) {
    // Exactly one of the three options ends up checked when option is one of them; any other item
    // unchecks all three.
    for (ServiceItem o : {ServiceItem::PLow, ServiceItem::PMid, ServiceItem::PHigh})
        it(o).checked = o == option;
}

// One character, after emptying the input buffer; no answer is awaited. Ignored while the
// window's port is closed.
void ServiceForm::powerKey(ServiceItem key) {
    // A closed port drops the key silently: no status, no beep, no outcome change.
    if (!portOpen()) return;
    sendDiscarding(powerKeyCommand(keyOf(key)));
}

// ---- the viewer ---------------------------------------------------------------------------

void ServiceForm::selectDisplay(ViewerDisplay display) {
    viewer_.setDisplay(display);
    // The three display options mirror the viewer's display, exactly one checked.
    it(ServiceItem::AscVal).checked = display == ViewerDisplay::Ascii;
    it(ServiceItem::HexVal).checked = display == ViewerDisplay::Hex;
    it(ServiceItem::DecVal).checked = display == ViewerDisplay::Decimal;
}

void ServiceForm::openViewer() {
    viewer_.open();
}

void ServiceForm::syncViewerItems() {
    it(ServiceItem::ViewFrame).visible = viewer_.isOpen();
    it(ServiceItem::CalibView).visible = viewer_.isOpen();
    it(ServiceItem::Check1).checked = viewer_.stopUpdate();
    it(ServiceItem::NumChar).caption = viewer_.counter().caption();
}

void ServiceForm::receiveEvent() {
    // portOpen also guarantees link_ is non-null before takeReceived dereferences it.
    if (!viewer_.isOpen() || !portOpen()) return;
    takeReceived();
}

ServiceForm::ViewerPoll ServiceForm::takeReceived() {
    LinkStatus readStatus;
    const Bytes bytes = link_->readAll(&readStatus);
    if (!readStatus.ok()) {
        reportLinkError(readStatus);
        return ViewerPoll::LineFailed;
    }
    charactersReceived(bytes);
    // An empty read with no error is Nothing, not a failure.
    return bytes.empty() ? ViewerPoll::Nothing : ViewerPoll::Received;
}

bool ServiceForm::viewerPollWanted() const {
    // The timer is not checked here; pollViewer skips separately while an answer is awaited.
    return !viewerPollHalted_ && receiveThreshold() == 1 && portOpen();
}

ServiceForm::ViewerPoll ServiceForm::pollViewer() {
    // A threshold of 1 means the viewer is open.
    if (receiveThreshold() != 1 || !portOpen() || timer1_.running()) return ViewerPoll::Skipped;
    const ViewerPoll polled = takeReceived();
    // viewerPollWanted then stays false until click or otherClick clears the flag.
    if (polled == ViewerPoll::LineFailed) viewerPollHalted_ = true; // the next click tries again
    return polled;
}

void ServiceForm::charactersReceived(const Bytes& bytes) {
    // Each byte goes to the viewer one at a time; the final sync refreshes the NumChar counter
    // once per batch.
    if (!viewer_.isOpen()) return;
    for (std::uint8_t b : bytes)
        viewer_.receive(b);
    syncViewerItems();
}

void ServiceForm::commEvent(int code) {
    // Receive events read the line; every other code becomes status text.
    if (code == kCommEventReceive) return receiveEvent();
    status(std::string(commEventText(code)));
}

void ServiceForm::viewerSave() {
    std::string path;
    // The dialog repeats while the user answers No to replacing a file; Yes saves, and any other
    // answer ends without saving.
    for (;;) {
        const auto chosen = view_.saveFileDialog(kTxtPreset);
        if (!chosen || chosen->empty() || ViewerFile::isPreset(*chosen)) return;
        path = *chosen;
        // Ask before replacing a file, also when it exists only under the name completed
        // with ".txt".
        if (!fileExists(path) && !ViewerFile::hasTxtExtension(path)) path += ".txt";
        if (!fileExists(path)) break;
        const MsgAnswer answer =
            view_.messageBox({kOverwriteQuestion, kOverwriteTitle, MsgIcon::Critical,
                              MsgButtons::YesNoCancel, MsgAnswer::No});
        if (answer == MsgAnswer::Yes) break;
        if (answer != MsgAnswer::No) return;
    }
    // At most three attempts, each failure shown in a message box; after the third the save ends
    // silently.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const FileWriteResult result = ViewerFile::save(path, viewer_.buffer());
        if (result.ok) return;
        view_.messageBox({result.messageBoxText(), result.title(), MsgIcon::None, MsgButtons::Ok,
                          MsgAnswer::Ok});
    }
}

void ServiceForm::viewerLoad() {
    const auto chosen = view_.openFileDialog(kTxtPreset);
    if (!chosen) return;
    if (!ViewerFile::hasTxtExtension(*chosen)) {
        view_.messageBox({kUnknownExtensionMessage, kFileErrorTitle, MsgIcon::Critical,
                          MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    // The text is read in the viewer's current display and cut to its limit.
    const ViewerLoad loaded = ViewerFile::load(*chosen, viewer_.display(), viewer_.limit());
    if (loaded.status == ViewerLoad::Status::NotFound) {
        view_.messageBox({kFileNotFoundMessage, kFileNotFoundTitle, MsgIcon::Critical,
                          MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    // Any other error ends the load and leaves the viewer unchanged.
    if (!loaded.ok()) return; // other errors end the load with nothing changed
    // The item count is derived from the display and the loaded text.
    viewer_.load(loaded.text, loadedItemCount(viewer_.display(), loaded.text));
    if (loaded.truncated)
        status("File too long: only its first" +
               withLeadingBlank(static_cast<std::int64_t>(loaded.text.size())) +
               " characters are shown");
}

void ServiceForm::chooseColour(bool fore) {
    std::uint32_t& colour = fore ? foreColour_ : backColour_;
    // Cancel leaves the colour unchanged; the mask keeps only the low 24 bits, so 0x01FF8000 is
    // stored as 0xFF8000.
    if (const auto chosen = view_.chooseColour(colour)) colour = *chosen & 0xFFFFFFu;
}

} // namespace telim

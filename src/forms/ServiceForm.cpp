#include "forms/ServiceForm.h"

#include "device/ConfigModeFrame.h"
#include "device/SerialLink.h"
#include "device/ServiceAnswer.h"
#include "device/ServiceFrame.h"
#include "forms/MainForm.h"
#include "model/Numbers.h"
#include "service/CommEventText.h"
#include "service/ViewerFile.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace telim {

namespace {

constexpr int kModeOpenPort = 5;
constexpr int kModeConfigMode = 6;
constexpr int kOpenDelayMs = 50;
constexpr int kConfigModeDelayMs = 150;
constexpr int kAnswerDelayMs = 300;
constexpr const char* kTxtPreset = "*.txt";

struct Caption {
    const char* name;
    const char* caption;
};

constexpr Caption kCaptions[] = {
    {"StartPowerSet", "Start Power Setting"},
    {"PowerStore", "Stop Power Setting"},
    {"PLow", "Low"},
    {"PMid", "Mid"},
    {"PHigh", "High"},
    {"PDown", "Down"},
    {"PUp", "Up"},
    {"PowerValues", ""},
    {"Command1", "Write LBT treshold to EEPROM"},
    {"Label1", ""},
    {"Label2", ""},
    {"Command2", "Clear IR Calibration flag"},
    {"Command3", "Exit"},
    {"Command4", "View Calibration Data"},
    {"ViewFrame", ""},
    {"CalibView", ""},
    {"NumChar", "0"},
    {"Check1", "Stop Update"},
    {"AscVal", "Ascii"},
    {"HexVal", "Hex"},
    {"DecVal", "Decimal"},
    {"ViewLoad", "Load"},
    {"ViewSave", "Save"},
    {"ViewForeColor", "Fore Color"},
    {"ViewBackColor", "Back Color"},
    {"ViewExit", "Exit"},
};

// The controls inside the viewer frame: they take no click while it is hidden.
constexpr std::array<const char*, 11> kViewerControls = {
    "CalibView", "Check1",   "AscVal",        "HexVal",        "DecVal", "ViewLoad",
    "ViewSave",  "ViewExit", "ViewForeColor", "ViewBackColor", "NumChar"};

bool isViewerControl(const std::string& name) {
    for (const char* n : kViewerControls)
        if (name == n) return true;
    return false;
}

PowerKey keyOf(const std::string& name) {
    if (name == "PMid") return PowerKey::Mid;
    if (name == "PHigh") return PowerKey::High;
    if (name == "PDown") return PowerKey::Down;
    if (name == "PUp") return PowerKey::Up;
    return PowerKey::Low;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

ServiceForm::ServiceForm(ServiceFormView& view, SerialLink* link, StatusSink mainStatus,
                         int portNumber, std::size_t viewerLimit)
    : view_(view), link_(link), mainStatus_(std::move(mainStatus)),
      portNumber_([portNumber] { return portNumber; }), viewer_(viewerLimit) {
    for (const Caption& c : kCaptions)
        items_[c.name].caption = c.caption;
    it("ViewFrame").visible = false;
    it("CalibView").visible = false;
}

ServiceForm::ServiceForm(ServiceFormView& view, SerialLink* link, MainForm& main)
    : ServiceForm(
          view, link, [&main](const std::string& text) { main.setErrMsg1(text); }, 0) {
    portNumber_ = [&main] { return main.portNumber(); };
}

// ---- state --------------------------------------------------------------------------------

const ItemState& ServiceForm::item(const std::string& name) const {
    static const ItemState kNone{};
    const auto found = items_.find(name);
    return found == items_.end() ? kNone : found->second;
}

ItemState& ServiceForm::it(const std::string& name) {
    return items_[name];
}

std::optional<std::string> ServiceForm::takeFocusRequest() {
    std::optional<std::string> out;
    out.swap(focusRequest_);
    return out;
}

bool ServiceForm::portOpen() const {
    return link_ && link_->isOpen();
}

void ServiceForm::status(const std::string& text) {
    if (mainStatus_) mainStatus_(text);
}

void ServiceForm::failWithBeep(const std::string& text) {
    status(text);
    if (outcome_.result == ServiceOutcome::Result::Running)
        outcome_ = {ServiceOutcome::Result::Failed, text, {}, 0, 0};
    view_.beep();
}

void ServiceForm::reportLinkError(const LinkStatus& linkStatus) {
    failWithBeep(linkStatus.ok() ? kDeviceUnavailableMessage : linkErrorMessage(linkStatus));
}

// Empties the input buffer, then sends; a failed send is reported and gives false.
bool ServiceForm::sendDiscarding(const Bytes& bytes) {
    LinkStatus ignored;
    link_->readAll(&ignored);
    const LinkStatus sent = link_->send(bytes);
    if (sent.ok()) return true;
    reportLinkError(sent);
    return false;
}

// ---- window life --------------------------------------------------------------------------

void ServiceForm::load() {
    viewer_.reset();
    focusRequest_.reset();
    for (const char* name : {"PowerValues", "Label1", "Label2"})
        it(name).caption.clear();
    // PLow is selected without sending "a": the window's line opens only on the first tick.
    selectPowerOption("PLow");
    selectDisplay(ViewerDisplay::Decimal);
    syncViewerItems();
    serviceMode_ = kModeOpenPort;
    timer1_.setInterval(kOpenDelayMs);
    timer1_.setEnabled(true);
}

void ServiceForm::unload() {
    timer1_.setEnabled(false);
    timer1_.setInterval(0);
    if (portOpen()) link_->close();
    viewer_.close();
    syncViewerItems();
}

// ---- the answer timer ---------------------------------------------------------------------

void ServiceForm::timer1Tick() {
    switch (serviceMode_) {
    case kModeOpenPort: openTick(); break;
    case kModeConfigMode: configModeTick(); break;
    default: answerTick(); break;
    }
}

void ServiceForm::openTick() {
    if (!link_) {
        timer1_.setEnabled(false);
        timer1_.setInterval(0);
        failWithBeep(kDeviceUnavailableMessage);
        return;
    }
    if (!link_->isOpen()) {
        const LinkStatus opened = link_->open(portNumber_());
        if (!opened.ok()) {
            // The window stays usable; its commands report the closed port.
            timer1_.setEnabled(false);
            timer1_.setInterval(0);
            reportLinkError(opened);
            return;
        }
    }
    serviceMode_ = kModeConfigMode;
    timer1_.setEnabled(true);
    timer1_.setInterval(kConfigModeDelayMs);
}

void ServiceForm::configModeTick() {
    timer1_.setInterval(0);
    timer1_.setEnabled(false);
    // The modem's acknowledge is not read: the next command's buffer read discards it.
    if (portOpen()) sendDiscarding(configModeFrame());
    serviceMode_ = static_cast<int>(ServiceCommand::Lbt);
}

void ServiceForm::answerTick() {
    timer1_.setEnabled(false);
    timer1_.setInterval(0);
    if (serviceMode_ < 1 || serviceMode_ > 4) return;
    LinkStatus readStatus;
    const Bytes answer = portOpen() ? link_->readAll(&readStatus) : Bytes{};
    if (!portOpen() || !readStatus.ok()) {
        clearAnswerLabels();
        // reportLinkError ends a running command as failed.
        reportLinkError(readStatus.ok() ? LinkStatus{LinkError::DeviceUnavailable, kNoPortCode, {}}
                                        : readStatus);
        return;
    }
    const auto command = static_cast<ServiceCommand>(serviceMode_);
    const ServiceAnswer judged = judgeServiceAnswer(command, answer);
    if (!judged.accepted()) {
        clearAnswerLabels();
        failWithBeep(judged.message);
        return;
    }
    if (command == ServiceCommand::PowerStore) it("PowerValues").caption = judged.levelsText;
    if (command == ServiceCommand::Lbt) {
        it("Label2").caption = std::to_string(judged.lbtRaw);
        it("Label1").caption = std::to_string(judged.lbtDbm);
    }
    status(judged.message);
    if (outcome_.result == ServiceOutcome::Result::Running)
        outcome_ = {ServiceOutcome::Result::Succeeded, judged.message, judged.levels, judged.lbtRaw,
                    judged.lbtDbm};
}

void ServiceForm::clearAnswerLabels() {
    for (const char* name : {"Label1", "Label2", "PowerValues"})
        it(name).caption.clear();
}

// ---- commands -----------------------------------------------------------------------------

void ServiceForm::click(const std::string& name) {
    const ItemState& state = item(name);
    if (!state.enabled || !state.visible) return;
    if (isViewerControl(name) && !viewer_.isOpen()) return;
    const bool command =
        name == "StartPowerSet" || name == "PowerStore" || name == "Command1" || name == "Command2";
    if (command) outcome_ = {ServiceOutcome::Result::Running, {}, {}, 0, 0};

    if (name == "StartPowerSet") {
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        it("PowerValues").caption.clear();
        status("Wait - Entering Power setting mode");
        startCommand(static_cast<int>(ServiceCommand::PowerEntry),
                     serviceFrame(kPowerLevelCommand));
    } else if (name == "PowerStore") {
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        startCommand(static_cast<int>(ServiceCommand::PowerStore),
                     powerKeyCommand(PowerKey::Store));
    } else if (name == "PLow" || name == "PMid" || name == "PHigh") {
        selectPowerOption(name);
        powerKey(name);
    } else if (name == "PDown" || name == "PUp") {
        powerKey(name);
    } else if (name == "Command1") {
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        it("Label1").caption.clear();
        it("Label2").caption.clear();
        status("Wait - LBT Treshold reading in progress");
        startCommand(static_cast<int>(ServiceCommand::Lbt), serviceFrame(kLbtCommand));
    } else if (name == "Command2") {
        if (!portOpen()) return failWithBeep(kDeviceUnavailableMessage);
        status("Waiting for the response");
        startCommand(static_cast<int>(ServiceCommand::Ir), serviceFrame(kIrCommand));
    } else if (name == "Command3") {
        unload();
        view_.closeWindow();
    } else if (name == "Command4") {
        openViewer();
    } else if (name == "Check1") {
        viewer_.setStopUpdate(!viewer_.stopUpdate());
    } else if (name == "AscVal") {
        selectDisplay(ViewerDisplay::Ascii);
    } else if (name == "HexVal") {
        selectDisplay(ViewerDisplay::Hex);
    } else if (name == "DecVal") {
        selectDisplay(ViewerDisplay::Decimal);
    } else if (name == "CalibView") {
        viewer_.clear();
        focusRequest_ = "ViewExit";
    } else if (name == "ViewExit") {
        viewer_.close();
    } else if (name == "ViewSave") {
        viewerSave();
    } else if (name == "ViewLoad") {
        viewerLoad();
    } else if (name == "ViewForeColor") {
        chooseColour(true);
    } else if (name == "ViewBackColor") {
        chooseColour(false);
    }
    syncViewerItems();
}

// Sets the mode, empties the input buffer, sends the frame and arms the answer timer once.
void ServiceForm::startCommand(int mode, const Bytes& frame) {
    serviceMode_ = mode;
    if (!sendDiscarding(frame)) return;
    timer1_.setEnabled(true);
    timer1_.setInterval(kAnswerDelayMs);
}

void ServiceForm::selectPowerOption(const std::string& name) {
    for (const char* option : {"PLow", "PMid", "PHigh"})
        it(option).checked = name == option;
}

// One character, after emptying the input buffer; no answer is awaited. Ignored while the
// window's port is closed.
void ServiceForm::powerKey(const std::string& name) {
    if (!portOpen()) return;
    sendDiscarding(powerKeyCommand(keyOf(name)));
}

// ---- the viewer ---------------------------------------------------------------------------

void ServiceForm::selectDisplay(ViewerDisplay display) {
    viewer_.setDisplay(display);
    it("AscVal").checked = display == ViewerDisplay::Ascii;
    it("HexVal").checked = display == ViewerDisplay::Hex;
    it("DecVal").checked = display == ViewerDisplay::Decimal;
}

void ServiceForm::openViewer() {
    viewer_.open();
}

void ServiceForm::syncViewerItems() {
    it("ViewFrame").visible = viewer_.isOpen();
    it("CalibView").visible = viewer_.isOpen();
    it("Check1").checked = viewer_.stopUpdate();
    it("NumChar").caption = viewer_.counter().caption();
}

void ServiceForm::receiveEvent() {
    if (!viewer_.isOpen() || !portOpen()) return;
    LinkStatus readStatus;
    const Bytes bytes = link_->readAll(&readStatus);
    if (!readStatus.ok()) return reportLinkError(readStatus);
    charactersReceived(bytes);
}

void ServiceForm::charactersReceived(const Bytes& bytes) {
    if (!viewer_.isOpen()) return;
    for (std::uint8_t b : bytes)
        viewer_.receive(b);
    syncViewerItems();
}

void ServiceForm::commEvent(int code) {
    if (code == kCommEventReceive) return receiveEvent();
    status(std::string(commEventText(code)));
}

void ServiceForm::viewerSave() {
    std::string path;
    for (;;) {
        const auto chosen = view_.saveFileDialog(kTxtPreset);
        if (!chosen || chosen->empty() || ViewerFile::isPreset(*chosen)) return;
        path = *chosen;
        // Ask before replacing a file, also when it exists only under the name completed
        // with ".txt".
        if (!fileExists(path) && !ViewerFile::hasTxtExtension(path)) path += ".txt";
        if (!fileExists(path)) break;
        const MsgAnswer answer =
            view_.messageBox({"File Already Existing, OVERWRITE ?", "File Overwrite",
                              MsgIcon::Critical, MsgButtons::YesNoCancel, MsgAnswer::No});
        if (answer == MsgAnswer::Yes) break;
        if (answer != MsgAnswer::No) return;
    }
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
        view_.messageBox(
            {"Unknow Extension", "File Error", MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    const ViewerLoad loaded = ViewerFile::load(*chosen, viewer_.display(), viewer_.limit());
    if (loaded.status == ViewerLoad::Status::NotFound) {
        view_.messageBox(
            {"File not Found", "File not found", MsgIcon::Critical, MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    if (!loaded.ok()) return; // other errors end the load with nothing changed
    viewer_.load(loaded.text, loadedItemCount(viewer_.display(), loaded.text));
    if (loaded.truncated)
        status("File too long: only its first" +
               withLeadingBlank(static_cast<std::int64_t>(loaded.text.size())) +
               " characters are shown");
}

void ServiceForm::chooseColour(bool fore) {
    std::uint32_t& colour = fore ? foreColour_ : backColour_;
    if (const auto chosen = view_.chooseColour(colour)) colour = *chosen & 0xFFFFFFu;
}

} // namespace telim

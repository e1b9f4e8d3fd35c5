#pragma once
// The presentation model of the service window ("Lab Options"): power level setting, LBT
// threshold, IR calibration flag and the received-character viewer, on the window's own
// serial line. Its answer timer `Timer1` walks the service exchange's steps (ServiceStep:
// open the port, send the configuration-mode frame, judge the answer to the LBT, IR, power
// entry and power store commands). Every status text goes to the MAIN window's status line.
//
// The Qt window renders items() (buttons, option buttons, labels, "Stop Update", the
// viewer frame), the CalibView text and colours, and forwards clicks by control name,
// the timer's ticks, the line's events and the window closing.
#include "engine/Controls.h"
#include "forms/FormTimer.h"
#include "forms/ServiceFormView.h"
#include "forms/ServiceItems.h"
#include "model/Bytes.h"
#include "procedures/ServiceExchange.h"
#include "service/CalibrationViewer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace telim {

class MainForm;
class SerialLink;
struct LinkStatus;

/// How the window's last command (power entry, power store, LBT, IR flag) ended: the
/// status line's message, and the values of a successful answer.
struct ServiceOutcome {
    enum class Result { None, Running, Succeeded, Failed };
    Result result = Result::None;
    std::string message;
    std::array<int, 3> levels{}; // power store: Low, Mid, High
    int lbtRaw = 0;              // LBT: the value read directly
    int lbtDbm = 0;              // LBT: the threshold in dBm
};

class ServiceForm {
public:
    /// Receives the texts for the main window's status line `ErrMsg1`, and the cause and
    /// the cure to show beside it ("" when there is nothing to add).
    using StatusSink = std::function<void(const std::string& text, const std::string& detail)>;

    /// A window on `link` (owned by the caller; null means no line) for port `portNumber`.
    ServiceForm(ServiceFormView& view, SerialLink* link, StatusSink mainStatus, int portNumber,
                std::size_t viewerLimit = ViewerBuffer::kDefaultLimit);
    /// A window reporting into `main`'s status line, on `main`'s port number at opening.
    ServiceForm(ServiceFormView& view, SerialLink* link, MainForm& main);
    ServiceForm(const ServiceForm&) = delete;
    ServiceForm& operator=(const ServiceForm&) = delete;

    // ---- state for rendering ----------------------------------------------------------
    /// A control by name ("StartPowerSet", "PLow", "Label1", "NumChar", "Check1",
    /// "ViewFrame", ...). Unknown names give a default state.
    const ItemState& item(const std::string& name) const;
    const ItemState& item(ServiceItem item) const;
    /// The text of `CalibView` (bytes; one character per byte, Latin-1 for display). After
    /// every change its cursor belongs at the end of the text.
    const std::string& calibViewText() const { return viewer_.shownText(); }
    /// Unchanged while calibViewText() only grew at its end (see CalibrationViewer).
    std::uint64_t calibViewRevision() const { return viewer_.shownRevision(); }
    /// `CalibView`'s text and background colours: 0xRRGGBB, or ItemState::kSystemColour.
    std::uint32_t calibViewForeColour() const { return foreColour_; }
    std::uint32_t calibViewBackColour() const { return backColour_; }
    /// Takes the pending focus request (a control name), set by a click into `CalibView`.
    std::optional<std::string> takeFocusRequest();

    /// The documentation's ServiceMode: 5 opens the port, 6 sends the configuration-mode
    /// frame, 1..4 take the answer of the LBT, IR, power entry and power store commands.
    int serviceMode() const { return static_cast<int>(exchange_.step()); }
    /// 1 while the viewer is open: the window forwards each received character.
    int receiveThreshold() const { return viewer_.receiveThreshold(); }
    const CalibrationViewer& viewer() const { return viewer_; }
    /// True while the window's own port is open.
    bool portOpen() const;
    /// The last command's outcome.
    const ServiceOutcome& lastCommand() const { return outcome_; }
    FormTimer& timer1() { return timer1_; }

    // ---- events -----------------------------------------------------------------------
    /// The window's load: `PLow` selected, Decimal display, viewer hidden, `Timer1` armed
    /// for the port opening (50 ms).
    void load();
    /// The window goes away (Exit, close box, or any other way): the port is closed.
    void unload();
    /// The answer timer's tick.
    void timer1Tick();
    /// A click on a control: StartPowerSet, PowerStore, PLow, PMid, PHigh, PDown, PUp,
    /// Command1 (LBT), Command2 (IR), Command3 (Exit), Command4 (viewer), Check1 (toggles
    /// "Stop Update"), AscVal, HexVal, DecVal, CalibView, ViewExit, ViewSave, ViewLoad,
    /// ViewForeColor, ViewBackColor. Hidden or disabled controls do nothing.
    void click(ServiceItem item);
    /// A click on a control that is no item (the window's frames and labels): the user
    /// acts, so a halted viewer tries the line again.
    void otherClick();
    /// The line's receive event: reads the input buffer and takes every byte as one
    /// received character. Ignored while the viewer is closed.
    void receiveEvent();
    /// What a poll of the line for the viewer did.
    enum class ViewerPoll {
        Skipped,    ///< not wanted now (see viewerPollWanted), or an answer is awaited
        Nothing,    ///< nothing had arrived
        Received,   ///< characters arrived and are in the viewer
        LineFailed, ///< the read failed: reported, and the polls halt until the next click
    };
    /// True while the window should poll its line for the viewer: the viewer is open on an
    /// open line that has not failed since the user last acted.
    bool viewerPollWanted() const;
    /// One poll of the line for the viewer. While the answer timer runs it takes nothing:
    /// an awaited answer belongs to the command that awaits it.
    ViewerPoll pollViewer();
    /// Characters that arrived, already read from the line: one receive event per byte.
    /// Ignored while the viewer is closed.
    void charactersReceived(const Bytes& bytes);
    /// Any other communication event or error code of the line (2 is the receive event).
    void commEvent(int code);

private:
    ItemState& it(ServiceItem item);
    void status(const std::string& text, const std::string& detail = {});
    void failWithBeep(const std::string& text, const std::string& detail = {});
    void reportLinkError(const LinkStatus& linkStatus);
    bool sendDiscarding(const Bytes& bytes);
    void startCommand(ServiceCommand command, const Bytes& frame);
    void clearAnswerLabels();
    void openTick();
    void configModeTick();
    void answerTick();
    void selectPowerOption(ServiceItem option);
    void powerKey(ServiceItem key);
    void selectDisplay(ViewerDisplay display);
    void openViewer();
    void viewerSave();
    void viewerLoad();
    void chooseColour(bool fore);
    void syncViewerItems();
    ViewerPoll takeReceived();

    ServiceFormView& view_;
    SerialLink* link_;
    StatusSink mainStatus_;
    std::function<int()> portNumber_;
    std::array<ItemState, kServiceItemCount> items_{};
    CalibrationViewer viewer_;
    ServiceExchange exchange_;
    ServiceOutcome outcome_;
    bool viewerPollHalted_ = false;
    std::uint32_t foreColour_ = ItemState::kSystemColour;
    std::uint32_t backColour_ = ItemState::kSystemColour;
    std::optional<std::string> focusRequest_;
    FormTimer timer1_;
};

} // namespace telim

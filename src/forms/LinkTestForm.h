#pragma once
// The presentation model of the link test's Step 2: the target and digipeater boxes, the
// text echo test and the signal-strength measurement, their counters, values and cycle log.
// It lives on the main window's "Link Test" tab and shares the main window's Timer3, status
// line and serial line, which its host (the main form) lends it. Step 1 and Exit / Restore
// write configurations and stay with the main form.
#include "engine/Controls.h"
#include "forms/FormTimer.h"
#include "forms/MainItems.h"
#include "procedures/LinkTestRun.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace telim {

class SerialLink;
struct LinkStatus;

/// What the link test asks of the main window it lives in.
class LinkTestHost {
public:
    virtual ~LinkTestHost() = default;
    /// A control of the "Link Test" tab (the main window keeps every item's state).
    virtual ItemState& linkTestItem(Item item) = 0;
    /// The serial line, opened on the main window's port when closed; a port that cannot
    /// be opened is reported and gives null.
    virtual SerialLink* openLinkTestLine() = 0;
    /// The serial line as it is (may be null or closed).
    virtual SerialLink* linkTestLine() = 0;
    /// Timer3 and the step its next tick takes.
    virtual FormTimer& linkTestTimer() = 0;
    virtual LtStep linkTestStep() const = 0;
    virtual void setLinkTestStep(LtStep step) = 0;
    /// True when the table's first channel has the 25 kHz spacing.
    virtual bool linkTestWideSpacing() const = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void focusLinkTestItem(Item item) = 0;
    /// The text test ended: Read and Write are clickable again.
    virtual void linkTextTestEnded() = 0;
    /// The line failed during a measurement (the measurement has ended): say so.
    virtual void linkTestLineFailed(const LinkStatus& status) = 0;
    /// Milliseconds of a monotonic clock.
    virtual std::int64_t linkTestNow() = 0;
};

/// The digipeater boxes of Step 2, in the order the frame takes them.
inline constexpr Item kDigiInputs[7] = {Item::LTDigiInput1, Item::LTDigiInput2, Item::LTDigiInput3,
                                        Item::LTDigiInput4, Item::LTDigiInput5, Item::LTDigiInput6,
                                        Item::LTDigiInput7};

class LinkTestForm {
public:
    explicit LinkTestForm(LinkTestHost& host) : host_(host) {}
    LinkTestForm(const LinkTestForm&) = delete;
    LinkTestForm& operator=(const LinkTestForm&) = delete;

    /// The link-test configuration Step 1 wrote (system code, power-save time).
    void keep(std::uint8_t sysCode, std::uint8_t powerSaveOff) { run_.keep(sysCode, powerSaveOff); }

    // ---- events ----
    /// Text typed into a box (Item::LTTargetInput, LTDigiInput1..LTDigiInput7, LTTextInput).
    void inputEdited(Item box, const std::string& text);
    /// A click into the received-text box empties it.
    void textOutputClick();
    /// Mouse over a control: its help in the help line Info3.
    void mouseMove(Item item);
    /// Mouse over the inner tab strip of the two steps: the help line empties.
    void mouseMoveStepTabs();
    /// "Start Test" / "Stop Test".
    void startStopTextTest();
    /// "Start" / "Stop" of the signal-strength measurement.
    void startStopSignalTest();
    void resetCounters();
    /// One cycle of the text test (Timer3 while the text test runs).
    void textCycle();
    /// One cycle of the signal-strength measurement (Timer3 on LtStep::SignalCycle).
    void signalCycle();

    // ---- state ----
    bool textTestRunning() const { return textRunning_; }
    bool signalTestRunning() const { return signalRunning_; }
    /// Stops showing a running signal measurement (the window loads).
    void resetSignalCaption() { setSignalRunning(false); }
    const std::vector<LinkCycle>& cycles() const { return run_.cycles(); }
    int txCount() const { return run_.txCount(); }
    int rxCount() const { return run_.rxCount(); }
    int cycleMs() const { return run_.cycleMs(); }
    const Bytes& frame() const { return run_.frame(); }
    /// The target address of the running (or last) measurement.
    std::uint8_t target() const { return run_.target(); }

private:
    ItemState& it(Item item) { return host_.linkTestItem(item); }
    bool checkInput(std::uint8_t& target, std::vector<std::uint8_t>& digis);
    void showCounters();
    void record(const Bytes& answer, bool received, double remoteRssi = 0, double battery = 0,
                double localRssi = 0);
    void lockInputs(bool locked, std::initializer_list<Item> buttons);
    void setTextRunning(bool running);
    void setSignalRunning(bool running);
    void endTextTest();
    void endSignalTest();

    LinkTestHost& host_;
    LinkTestRun run_;
    bool textRunning_ = false;
    bool signalRunning_ = false;
};

} // namespace telim

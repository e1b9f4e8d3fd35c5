#pragma once
// What the main window shows besides the channel rows: every named control's state
// (buttons, labels, menus, the link test's boxes), the window's caption, the pending
// focus request, the status lines with their countdown, and the tab on show. The
// presenters write it; the Qt window renders it.
#include "engine/Controls.h"
#include "forms/FormTimer.h"
#include "forms/MainItems.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace telim {

class MainFormView;

class ScreenState {
public:
    static constexpr const char* kProgramName = "Telim  Configuration Utility";

    /// Sets the named controls' captions as the window starts with them.
    explicit ScreenState(MainFormView& view);
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    ItemState& it(Item item) { return items_[static_cast<std::size_t>(item)]; }
    const ItemState& item(Item item) const { return items_[static_cast<std::size_t>(item)]; }
    /// The same by name ("ReadData", "banda_nove"). Unknown names give a default state.
    const ItemState& item(const std::string& name) const;
    /// An item by a name from the model's tables; a name the window does not have gives a
    /// scratch state nothing shows.
    ItemState& itemOf(std::string_view name);

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    /// Asks the window to move the focus to a field; the listener hears of it (the link
    /// test's OK button has lost the focus then).
    void requestFocus(Ctl c, int r);
    void requestFocusItem(Item item);
    std::optional<FocusTarget> takeFocusRequest();
    std::optional<FocusTarget> peekFocusRequest() const { return focusRequest_; }
    void dropFocusRequest() { focusRequest_.reset(); }
    void onFieldFocusRequest(std::function<void()> listener) {
        fieldFocusListener_ = std::move(listener);
    }

    /// The status line (ErrMsg1), mirrored to the label of the tab on show, with the cause
    /// and the cure beside it when there is more to say (see ItemState::detail).
    void setErrMsg1(const std::string& text, const std::string& detail = {});
    /// The second tab's status line (ErrMsg2).
    void setErrMsg2(const std::string& text);
    /// A message label was clicked: ErrMsg1 and ErrMsg2 close, ErrMsg3 shows its time again.
    void messageLabelClick(Item clicked);
    /// Timer2: the status lines' countdown.
    void messageTick();
    /// Keeps the status lines up for 14 more ticks of `tickMs`.
    void stretchMessageTicks(int tickMs) { messageTimer_.setInterval(tickMs); }
    FormTimer& messageTimer() { return messageTimer_; }
    /// Both help lines of the first two tabs (Info1, Info2).
    void showHelpLines(const std::string& text);

    /// The tab on show (0 "Basic", 1 "Advanced", 2 "Link Test") and the link test's page.
    int tab() const { return tab_; }
    int ltTab() const { return ltTab_; }
    void setTabs(int tab, int ltTab) {
        tab_ = tab;
        ltTab_ = ltTab;
    }

    /// The system beep, unless the window works quietly (while it keeps unsaved changes).
    void beep();
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    void showMessageFullTime();

    MainFormView& view_;
    std::array<ItemState, kItemCount> items_{};
    ItemState scratch_;
    std::string caption_ = kProgramName;
    std::optional<FocusTarget> focusRequest_;
    std::function<void()> fieldFocusListener_;
    FormTimer messageTimer_;
    int messageCountdown_ = 0;
    int tab_ = 0;
    int ltTab_ = 0;
    bool quiet_ = false;
};

} // namespace telim

#pragma once
// What the main window's presentation model asks of the window that renders it. The Qt
// window implements it with widgets and dialogs; tests implement it with a recorder.
#include "files/ConfigFileData.h"

#include <optional>
#include <string>
#include <utility>

namespace telim {

enum class MsgIcon { None, Critical, Information };
/// SaveDiscardCancel: the question before changes on screen are replaced ("Save",
/// "Discard", "Cancel").
enum class MsgButtons { Ok, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel, Save, Discard };

struct MessageBoxRequest {
    MessageBoxRequest() = default;
    MessageBoxRequest(std::string t, std::string caption, MsgIcon i = MsgIcon::None,
                      MsgButtons b = MsgButtons::Ok, MsgAnswer preferred = MsgAnswer::Ok,
                      std::string more = {})
        : text(std::move(t)), title(std::move(caption)), icon(i), buttons(b),
          defaultAnswer(preferred), details(std::move(more)) {}
    std::string text;
    std::string title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    /// The cause and the cure, behind a details button ("" for none).
    std::string details;
};

class MainFormView {
public:
    virtual ~MainFormView() = default;
    /// The system beep.
    virtual void beep() = 0;
    /// A modal message box; returns the button chosen.
    virtual MsgAnswer messageBox(const MessageBoxRequest& request) = 0;
    /// The open-file dialog with its file-name box preset; nullopt when cancelled.
    virtual std::optional<std::string> openFileDialog(const std::string& preset) = 0;
    /// The save-file dialog with its file-name box preset; nullopt when cancelled.
    virtual std::optional<std::string> saveFileDialog(const std::string& preset) = 0;
    /// A synthesised Tab (or Shift+Tab when `backwards`) key stroke.
    virtual void sendTab(bool backwards) = 0;
    /// Opens the Edit menu as a pop-up at the pointer.
    virtual void showEditPopup() = 0;
    /// Opens the variant-code dialog modally.
    virtual void openCodeDialog() = 0;
    /// Opens the about box modally.
    virtual void openAbout() = 0;
    /// Opens the help pages (F1, Help Index).
    virtual void openHelp() = 0;
    /// Opens the maker's web page in the system browser; failures are ignored.
    virtual void openWebPage() = 0;
    /// Opens the serial port selector modally.
    virtual void openPortSelector() = 0;
    /// Opens the service window modally.
    virtual void openServiceWindow() = 0;
    /// Opens the remote address dialog modally; it calls the form's remoteDialog* handlers
    /// and returns when it is closed. A view without the dialog leaves it cancelled.
    virtual void openRemoteDialog() {}
    /// Ends the program at once.
    virtual void quit() = 0;
    /// A read for a comparison (MainForm::compareWithModem) brought the modem's
    /// configuration; the form still shows what it showed.
    virtual void showModemComparison(const ConfigFileData& /*modem*/) {}
    /// A write of an image to a remote modem (ExchangePresenter::writeImageToRemote) has
    /// ended: accepted, or failed with its message in the status line.
    virtual void remoteImageWritten(bool /*accepted*/) {}
    /// A read for a comparison (compareWithModem, readRemoteAt) ended without the modem's
    /// configuration; the status line says why.
    virtual void comparisonReadFailed() {}
};

} // namespace telim

#pragma once
// What the service window's presentation model asks of the window that renders it: the
// beep, message boxes, the open, save and colour dialogs, and closing the window. The
// message box and dialog types are those of the main window.
#include "forms/MainFormView.h"

#include <cstdint>
#include <optional>
#include <string>

namespace telim {

class ServiceFormView {
public:
    virtual ~ServiceFormView() = default;
    /// The system beep.
    virtual void beep() = 0;
    /// A modal message box; returns the button chosen.
    virtual MsgAnswer messageBox(const MessageBoxRequest& request) = 0;
    /// The open-file dialog with its file-name box preset; nullopt when cancelled.
    virtual std::optional<std::string> openFileDialog(const std::string& preset) = 0;
    /// The save-file dialog with its file-name box preset; nullopt when cancelled.
    virtual std::optional<std::string> saveFileDialog(const std::string& preset) = 0;
    /// The colour dialog starting at `current` (0xRRGGBB, or ItemState::kSystemColour for
    /// the system's colour); the chosen colour as 0xRRGGBB, nullopt when cancelled.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t current) = 0;
    /// Closes the service window (its Exit button).
    virtual void closeWindow() = 0;
};

} // namespace telim

#pragma once
// The service window's named controls. The form keys their states by `ServiceItem`, so a
// misspelt name does not compile; the window names a control by its text name (the
// widget's object name), which serviceItemNamed() maps back.
#include "engine/Controls.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string_view>

// clang-format off
#define TELIM_SERVICE_ITEMS(X)                                                                   \
    /* power setting */                                                                         \
    X(StartPowerSet) X(PowerStore) X(PLow) X(PMid) X(PHigh) X(PDown) X(PUp) X(PowerValues)      \
    /* LBT threshold, IR flag, exit, viewer */                                                  \
    X(Command1) X(Label1) X(Label2) X(Command2) X(Command3) X(Command4)                         \
    /* the viewer frame and its controls */                                                     \
    X(ViewFrame) X(CalibView) X(NumChar) X(Check1) X(AscVal) X(HexVal) X(DecVal) X(ViewLoad)    \
    X(ViewSave) X(ViewForeColor) X(ViewBackColor) X(ViewExit)
// clang-format on

namespace telim {

enum class ServiceItem { TELIM_SERVICE_ITEMS(TELIM_ITEM_ENUMERATOR) };
inline constexpr std::size_t kServiceItemCount =
    std::initializer_list<int>{TELIM_SERVICE_ITEMS(TELIM_ITEM_ONE)}.size();

/// The control's name ("StartPowerSet", "CalibView", ...).
const char* serviceItemName(ServiceItem item);
/// The control of a name; nullopt for a name the window does not have.
std::optional<ServiceItem> serviceItemNamed(std::string_view name);

} // namespace telim

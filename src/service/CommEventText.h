#pragma once
// The texts the service window shows in the main window's status line for the serial
// line's events and errors other than "receive".
#include <string_view>

namespace telim {

/// The receive event: one per received character while the viewer is open.
inline constexpr int kCommEventReceive = 2;

/// The status text of a communication event or error code (1, 3..7, 1001, 1004, 1006,
/// 1008..1011); empty for any other code, which empties the status line.
std::string_view commEventText(int code);

} // namespace telim

#pragma once
// The checks of the "Remote radiomodem address" dialog, run on OK in the order system code,
// target, power-save off time, digipeaters; the first failing field is emptied and focused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telim {

inline constexpr const char* kRemoteSystemMessage =
    "Incorrect parameter, allowed value: number from 0 to 255";
inline constexpr const char* kRemoteAddressMessage =
    "Incorrect parameter, allowed value: number from 1 to 254";
inline constexpr const char* kRemotePwSavOffMessage =
    "Incorrect parameter, allowed value: number from 0 to 240";
/// The most digipeaters a remote frame may pass through.
inline constexpr int kMaxRemoteDigipeaters = 8;

/// The four texts of the dialog.
struct RemoteDialogFields {
    std::string system;
    std::string digi;
    std::string target;
    std::string pwSavOff;
};

enum class RemoteField { System, Target, PwSavOff, Digi };

struct RemoteDialogCheck {
    bool ok = false;
    /// The first failing field (meaningful when not ok).
    RemoteField failingField = RemoteField::System;
    /// The status text on failure, empty otherwise.
    std::string message;
    /// The checked values when ok.
    std::uint8_t system = 0;
    std::uint8_t target = 0;
    int pwSavOff = 0;
    std::vector<std::uint8_t> digipeaters;
    /// RemoteDigiList: each digipeater as three digits ("1,22" gives "001022").
    std::string digiList;
};

/// Checks the dialog's fields. Digipeaters: empty, or comma-separated addresses 1..255, at
/// most eight; an empty address (",,", a trailing comma) or one of more than three digits is
/// refused with the digipeater message.
RemoteDialogCheck checkRemoteDialog(const RemoteDialogFields& fields);

/// RemoteDigiList of a list of addresses, three digits each.
std::string remoteDigiList(const std::vector<std::uint8_t>& digipeaters);

/// The addresses held in a RemoteDigiList: one per complete group of three characters (a
/// group that is not a number 0..255 counts as 0; a trailing partial group is ignored).
std::vector<std::uint8_t> digipeatersFromList(std::string_view digiList);

} // namespace telim

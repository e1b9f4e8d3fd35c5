#pragma once
// The texts the modem exchanges end in. They are shown to the user exactly as written here,
// misspellings included, because technicians and the printed manual know them this way.
#include <cstdint>
#include <string>

namespace telim {

inline constexpr const char* kWaitReadingMessage = "Wait - Reading in progress";
inline constexpr const char* kWaitWritingMessage = "Wait - Writing in progress";
inline constexpr const char* kNoAnswerMessage = "No answer from MODEM unit";
inline constexpr const char* kChecksumErrorMessage = "Checksum Error: not programmed radiomodem";
inline constexpr const char* kReadSuccessMessage = "All Channels are succesfully read";
inline constexpr const char* kWriteSuccessMessage = "All channels are successfully written";
inline constexpr const char* kWriteMismatchMessage =
    "Bands do not match, please reinsert values and press WRITE again";
inline constexpr const char* kBandMismatchTitle = "Band mismatch";
inline constexpr const char* kRemoteNotProgrammedMessage =
    "Checksum error: not programmed radio modem. Select the right Band and Write data";
inline constexpr const char* kRemoteWriteSuccessMessage = "All Channels are succesfully Write";
inline constexpr const char* kRemoteWriteMismatchMessage =
    "Bands do not match, please read data before write";

/// Said beside the port's message when a write was cut off after it began: the modem may
/// have stored part of the new configuration.
inline constexpr const char* kPartialWriteAdvice =
    "The modem may hold a partial configuration: read it before use.";

/// Said beside the status when a write went out whole but the modem's acknowledge did not
/// come (or was not one): the modem may have stored all of it, part of it or nothing.
inline constexpr const char* kUnacknowledgedWriteAdvice =
    "The modem may hold the new or a partial configuration: read it before use.";
/// The same for a remote modem, written over the air.
inline constexpr const char* kUnacknowledgedRemoteWriteAdvice =
    "The remote modem may hold the new or a partial configuration: read it (in Remote mode) "
    "before use.";

/// "Error: band is " + the number with its leading blank + "; not supported in this version".
std::string bandErrorMessage(std::int64_t subBand);

/// "String lenght error: bytes are " + the length with its leading blank.
std::string readLengthErrorMessage(std::int64_t length);

/// "The number of the answer byte are " + the length with its leading blank + " Expected 2 byte".
std::string writeAckLengthErrorMessage(std::int64_t length);

/// "Answer: " + the code in upper-case hexadecimal without leading zeros + " Expected 6 (ACK)".
std::string writeAckCodeErrorMessage(std::uint8_t code);

} // namespace telim

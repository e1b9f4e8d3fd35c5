#pragma once
// The one-line text form of a configuration file:
//   "qCfFoRmAt", the sub-band as two digits ("05"), the port number in decimal without
//   blank or zero padding ("3" or "12"), then channel 0..5 x bytes 1..22 as two upper-case
//   hex digits each (264 characters). 276 characters with a one-digit port, 277 with two.
// The line length alone tells the port number's width.
#include "files/ConfigFileData.h"
#include "files/ConfigFileResult.h"

#include <string>
#include <string_view>

namespace telim {

class ConfigFileCodec {
public:
    static constexpr std::string_view kMagic = "qCfFoRmAt";
    static constexpr std::string_view kLineEnd = "\r\n";
    static constexpr std::size_t kShortLine = 276; ///< with a one-digit port number
    static constexpr std::size_t kLongLine = 277;  ///< with a two-digit port number
    static constexpr std::size_t kHexChars = 264;
    static constexpr int kMaxNumber = 99; ///< widest sub-band and port the line can carry

    /// True when the sub-band and port fit the line (0..99 each), so it can be read back.
    static bool canEncode(const ConfigFileData& data);

    /// The line without its CR LF. Throws std::out_of_range when !canEncode(data).
    static std::string encodeLine(const ConfigFileData& data);

    /// Decodes one line (no line end). Checks, in order: magic and length (bad format),
    /// the sub-band 1..14 (band error, before anything else is looked at), then the 264
    /// hex characters (bad format). Non-digits in the sub-band and port count as 0.
    static ConfigFileResult parseLine(std::string_view line);
};

} // namespace telim

#pragma once
// Why a configuration file could not be loaded, with the texts the user is shown: a
// message box (text and title) and, for a band error, the status line.
#include <string>

namespace telim {

struct ConfigFileError {
    enum class Kind {
        BadFormat,        ///< wrong magic, wrong length or a character that is not upper-case hex
        BandNotSupported, ///< the sub-band in the file is not 1..14
        FileNotFound,     ///< no file of that name
        PastEndOfFile,    ///< the file holds nothing to read
        ReadFailed,       ///< any other system error while opening or reading
    };

    Kind kind = Kind::BadFormat;
    std::string messageBoxText;
    std::string title;
    /// Text for the status label; empty when the status label is left alone.
    std::string statusText;

    /// "Bad data file format" in a box titled "Data File Error".
    static ConfigFileError badFormat();
    /// The band error for a file that names sub-band `subBand`.
    static ConfigFileError bandNotSupported(int subBand);
    /// A system error: its description is both the box's text and its title.
    static ConfigFileError system(Kind kind, const std::string& description);
};

} // namespace telim

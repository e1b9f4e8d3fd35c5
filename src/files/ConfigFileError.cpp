/*
 * Builds the error shapes the loader reports. Only the band error fills the status text; the
 * others leave it empty, so the status label is left alone.
 */
#include "files/ConfigFileError.h"

#include "model/Numbers.h"

namespace telim {

ConfigFileError ConfigFileError::badFormat() {
    return {Kind::BadFormat, "Bad data file format", "Data File Error", ""};
}

ConfigFileError ConfigFileError::bandNotSupported(int subBand) {
    return {Kind::BandNotSupported, "Band not supported", "Band not supported",
            "Error: band is " + withLeadingBlank(subBand) + "; not supported in this version"};
}

ConfigFileError ConfigFileError::system(Kind kind, const std::string& description) {
    return {kind, description, description, ""};
}

} // namespace telim

#pragma once
// The outcome of loading a configuration file: the data, or the error to show.
#include "files/ConfigFileData.h"
#include "files/ConfigFileError.h"

#include <variant>

namespace telim {

class ConfigFileResult {
public:
    /// A successful load.
    ConfigFileResult(ConfigFileData data) : value_(std::move(data)) {}
    /// A failed load.
    ConfigFileResult(ConfigFileError error) : value_(std::move(error)) {}

    /// True when the file was read and is valid.
    bool ok() const { return std::holds_alternative<ConfigFileData>(value_); }
    /// The loaded data; only when ok().
    const ConfigFileData& data() const { return std::get<ConfigFileData>(value_); }
    /// The error; only when !ok().
    const ConfigFileError& error() const { return std::get<ConfigFileError>(value_); }

private:
    std::variant<ConfigFileData, ConfigFileError> value_;
};

} // namespace telim

#pragma once
// A configuration file edited for the command line: opened as the main window opens it,
// edited field by field through the configuration engine (the window's rules, no window),
// saved as Save As saves it. What `telimctl set` and `telimctl import` do. Messages go to
// `err` as "channel N FIELD: message".
#include "engine/ConfigurationEngine.h"
#include "model/ChannelSchema.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace telim {

class ConfigurationEditor {
public:
    explicit ConfigurationEditor(std::ostream& err);
    ConfigurationEditor(const ConfigurationEditor&) = delete;
    ConfigurationEditor& operator=(const ConfigurationEditor&) = delete;

    /// Opens `path` as File > Open does. False (with the window's message on `err`) when it
    /// cannot be opened. A status message the window shows after opening (a stored frequency
    /// outside the band) is printed as "NAME: message", NAME being `shownAs` or else the path.
    bool open(const std::string& path, const std::string& shownAs = {});

    /// Takes a configuration as File > Open takes a file's; a status message the window shows
    /// after it is printed as "NAME: message".
    void load(const ConfigFileData& data, const std::string& name);

    /// Enters `value` (as the user writes it) into `field` of channel `row` (0..5). Prints
    /// "channel N FIELD: message" on `err` for a repair or a refusal; false when refused.
    bool set(int row, const SchemaField& field, std::string_view value);

    /// The port number 1..16 the file keeps; false (message on `err`) for another number.
    bool setPort(int port);

    /// Save As into `path` (completed with ".qcf" as the window's dialog completes it),
    /// replacing a file only with `force`; false (with the reason on `err`) when nothing was
    /// written.
    bool saveAs(const std::string& path, bool force);

    const ConfigurationEngine& engine() const { return engine_; }

private:
    std::ostream& err_;
    ConfigurationEngine engine_;
};

} // namespace telim

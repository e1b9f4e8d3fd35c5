#pragma once
// What `telimctl show` prints about a configuration file: the global values kept in
// channel 1's record, and per channel the frequencies as the window shows them and every
// field's stored value, each as the channel schema declares it. As JSON, or as tables for
// the terminal.
#include "cli/JsonText.h"
#include "files/ConfigFileData.h"
#include "model/ChannelSchema.h"
#include "model/ChannelTable.h"

#include <iosfwd>
#include <string>

namespace telim {

class ConfigurationReport {
public:
    /// Decodes the stored bytes of a configuration file.
    explicit ConfigurationReport(const ConfigFileData& data);

    int subBand() const { return subBand_; }
    int port() const { return port_; }
    /// The stored bytes, read through the schema.
    StoredConfiguration stored() const { return {table_, subBand_}; }
    /// A per-channel field's value in channel index `c` (0..5) as text (fieldText).
    std::string text(const SchemaField& f, int c) const { return fieldText(f, stored(), c); }

    /// One JSON object: subBand, port, spacing25, secondFamily and the six channels (the
    /// frequency texts with their value in hertz, the power-save times with theirs in ms).
    Json json() const;
    /// `json()` with two blanks of indent per level, and a new line.
    void printJson(std::ostream& out) const;

    /// The global values, then the "Basic" and "Advanced" fields as two aligned tables.
    void printTables(std::ostream& out) const;

private:
    int subBand_ = 0;
    int port_ = 0;
    ChannelTable table_;
};

} // namespace telim

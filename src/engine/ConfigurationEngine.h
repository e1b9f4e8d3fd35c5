#pragma once
// A configuration edited with the main window's rules and no window: loaded as File > Open
// shows a file, edited value by value through the channel grid's rules (accepted, repaired
// or refused, each with its message), checked and given back as a file would store it.
// `telimctl set` and `import` edit files with it.
//
// Visibility is the window's: the engine takes a value for any channel whose rules allow
// it, hidden by the active group or under the frame of unused rows alike.
#include "engine/ChannelGrid.h"
#include "engine/GridHost.h"
#include "engine/ValueEntry.h"
#include "files/ConfigFileData.h"
#include "model/UnlockCodes.h"

#include <array>
#include <optional>
#include <string>

namespace telim {

class ConfigurationEngine : private GridHost {
public:
    /// A configuration as the program starts: sub-band 1's defaults, port 1.
    explicit ConfigurationEngine(UnlockCodes codes = {});
    ConfigurationEngine(const ConfigurationEngine&) = delete;
    ConfigurationEngine& operator=(const ConfigurationEngine&) = delete;

    /// Takes a file's configuration as the window opens it. What the window's status line
    /// shows after it (a stored frequency outside the band's limits); "" for nothing.
    std::string load(const ConfigFileData& data);

    /// The default channels of `subBand` with the spacing, as the window's sub-band and
    /// spacing menus load them (the second-family flag is kept); the port is kept.
    void loadDefaults(int subBand, bool spacing25);

    /// Enters `value` (as the user writes it) into `field` of channel `row` (0..5).
    FieldEntryResult enter(int row, const SchemaField& field, const std::string& value);

    /// The port number the file keeps (1..16).
    void setPort(int port) { port_ = port; }
    int port() const { return port_; }
    int subBand() const { return subBand_; }

    /// The configuration as a file saved now would hold it; nullopt (with the field's
    /// message in `problem`) when a field holds a number that does not fit its byte.
    std::optional<ConfigFileData> configuration(std::string& problem);

    const ChannelGrid& grid() const { return grid_; }

private:
    int gridSubBand() const override { return subBand_; }
    bool gridSpacing25() const override;
    bool gridOneActiveChannelModel() const override;
    const std::string& gridVariantCode() const override { return variantCode_; }
    const UnlockCodes& gridUnlockCodes() const override { return codes_; }
    void gridBeep() override {}
    void gridFocus(Ctl, int) override {}
    void gridStatus(int label, const std::string& text) override;
    void gridActiveGroupChanged(bool, std::optional<int>) override {}

    UnlockCodes codes_;
    std::string variantCode_;
    int subBand_ = 1;
    int port_ = 1;
    std::array<std::string, 2> status_; // what status labels 1 and 2 show
    ChannelGrid grid_{*this};
};

} // namespace telim

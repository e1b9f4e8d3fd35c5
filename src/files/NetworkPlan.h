#pragma once
// A radio network as one plan file: TOML a technician writes by hand and keeps under
// version control. The network's shared settings, then one [[modem]] entry per modem:
//
//   [network]
//   name = "North valley"         # optional
//   sub_band = 9
//   spacing = 25                  # kHz: 25 or 12.5
//   second_family = false         # the model family (optional, default false)
//   system_code = 12
//   set = ["1.active=true", "1.rxFreq=869.412.50", "1.txFreq=869.412.50", "all.ack=true"]
//
//   [[modem]]
//   name = "pump-3"               # letters, digits, '-', '_' and '.': also its file's name
//   role = "outstation"           # master, digipeater or outstation
//   address = 13                  # its own address
//   target = 1                    # the address it sends to (optional)
//   digipeater = 2                # the digipeater it sends through (optional, 0 = none)
//   set = ["all.power=L"]         # where it differs from the shared settings (optional)
//   port = 1                      # on the bench: a port number, or
//   device = "/dev/serial/by-id/usb-..."  # a device; or in the field:
//   via = "master"                # reached over the air through the named modem,
//   via_digis = [2]               # through these digipeaters (optional)
//
// Values in `set` are written as `telimctl set` takes them (CH.FIELD=VALUE). Reading the
// file checks its form (keys, types, ranges); what the values mean for the modems and the
// network is checked by the engine (NetworkPlanCheck).
#include <optional>
#include <string>
#include <vector>

namespace telim {

enum class PlanRole { Master, Digipeater, Outstation };
/// "master", "digipeater", "outstation".
const char* planRoleName(PlanRole role);

struct PlanModem {
    std::string name;
    PlanRole role = PlanRole::Outstation;
    int address = 0;
    std::optional<int> target;
    int digipeater = 0;
    std::vector<std::string> set; ///< CH.FIELD=VALUE, after the network's own
    std::optional<int> port;      ///< 1..16
    std::string device;
    std::string via;           ///< the modem it is reached through over the air
    std::vector<int> viaDigis; ///< the digipeaters on the way there
    int line = 0;              ///< where its entry starts in the file (for messages)
    /// True when it is on a local line (a port or a device).
    bool local() const { return port.has_value() || !device.empty(); }
};

struct NetworkPlan {
    std::string name;
    int subBand = 0;
    bool spacing25 = true;
    bool secondFamily = false;
    int systemCode = 0;
    std::vector<std::string> set; ///< CH.FIELD=VALUE every modem takes
    std::vector<PlanModem> modems;

    /// The modem named `name`; nullptr when there is none.
    const PlanModem* modem(const std::string& name) const;
};

/// What reading a plan gave: the plan, or the reason it is not one ("FILE:LINE: ...").
struct NetworkPlanRead {
    std::optional<NetworkPlan> plan;
    std::string problem;
};

/// Reads the plan file `path`.
NetworkPlanRead readNetworkPlan(const std::string& path);
/// Reads a plan from its text; `name` stands for the file in messages.
NetworkPlanRead parseNetworkPlan(const std::string& text, const std::string& name);

} // namespace telim

/*
 * Reads a network plan written in TOML into a NetworkPlan. toml++ parses the text, and a private
 * Reader then checks the tree. Reader refuses unknown keys, wrong types and out-of-range values by
 * throwing a PlanError that carries the file name and source line. parseNetworkPlan catches both
 * toml++ parse errors and PlanError and turns them into a problem text instead of a plan.
 * readNetworkPlan opens a regular file, reads it whole and hands the text to parseNetworkPlan.
 */
#include "files/NetworkPlan.h"

#include "files/RegularFile.h"

#include <toml++/toml.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace telim {

namespace {

/// A reason the plan is not one; thrown while reading, caught at the top.
struct PlanError {
    std::string text;
};

// Holds the plan's name for messages. Every check either returns a value or throws through fail.
class Reader {
public:
    explicit Reader(std::string name) : name_(std::move(name)) {}

    [[noreturn]] void fail(const toml::node* at, const std::string& what) const {
        std::string where = name_;
        if (at && at->source().begin.line > 0)
            where += ":" + std::to_string(at->source().begin.line);
        throw PlanError{where + ": " + what};
    }

    /// Every key of `table` is one of `known`.
    void onlyKnown(const toml::table& table, const std::set<std::string>& known,
                   const std::string& in) const {
        // Catches misspelt keys, which would otherwise be silently ignored.
        for (const auto& [key, value] : table)
            if (known.count(std::string(key.str())) == 0)
                fail(&value, "unknown key '" + std::string(key.str()) + "' in " + in);
    }

    // A missing key gives nullopt, and the caller decides whether that is an error. A present key
    // must be an integer within lo..hi inclusive.
    std::optional<long long> integer(const toml::table& t, const char* key, const std::string& in,
                                     long long lo, long long hi) const {
        const toml::node* n = t.get(key);
        if (!n) return std::nullopt;
        const auto v = n->value<long long>();
        if (!n->is_integer() || !v) fail(n, std::string(key) + " in " + in + " is a whole number");
        if (*v < lo || *v > hi)
            fail(n, std::string(key) + " in " + in + " is " + std::to_string(lo) + " to " +
                        std::to_string(hi));
        return v;
    }

    std::optional<std::string> text(const toml::table& t, const char* key,
                                    const std::string& in) const {
        const toml::node* n = t.get(key);
        if (!n) return std::nullopt;
        // A number given where text is expected is refused, not converted.
        if (!n->is_string()) fail(n, std::string(key) + " in " + in + " is a text in quotes");
        return n->value<std::string>();
    }

    std::optional<bool> flag(const toml::table& t, const char* key, const std::string& in) const {
        const toml::node* n = t.get(key);
        if (!n) return std::nullopt;
        if (!n->is_boolean()) fail(n, std::string(key) + " in " + in + " is true or false");
        return n->value<bool>();
    }

    std::vector<std::string> texts(const toml::table& t, const char* key,
                                   const std::string& in) const {
        std::vector<std::string> out;
        const toml::node* n = t.get(key);
        if (!n) return out;
        const toml::array* a = n->as_array();
        // Both a non-array value and any non-string item fail with the same message.
        if (!a) fail(n, std::string(key) + " in " + in + " is a list of texts");
        for (const toml::node& item : *a) {
            if (!item.is_string())
                fail(&item, std::string(key) + " in " + in + " is a list of texts");
            out.push_back(*item.value<std::string>());
        }
        return out;
    }

    std::vector<int> numbers(const toml::table& t, const char* key, const std::string& in) const {
        std::vector<int> out;
        const toml::node* n = t.get(key);
        if (!n) return out;
        const toml::array* a = n->as_array();
        if (!a) fail(n, std::string(key) + " in " + in + " is a list of addresses");
        for (const toml::node& item : *a) {
            const auto v = item.value<long long>();
            // Each via_digis entry must be an integer from 0 to 255.
            if (!item.is_integer() || !v || *v < 0 || *v > 255)
                fail(&item, std::string(key) + " in " + in + " is a list of addresses 0 to 255");
            out.push_back(static_cast<int>(*v));
        }
        return out;
    }

    NetworkPlan read(const toml::table& root) const {
        // Only [network] and [[modem]] may appear at the top level.
        onlyKnown(root, {"network", "modem"}, "the plan");
        NetworkPlan plan;
        const toml::node* networkNode = root.get("network");
        if (!networkNode || !networkNode->is_table())
            fail(networkNode, "the plan has no [network] table");
        const toml::table& network = *networkNode->as_table();
        const std::string in = "[network]";
        onlyKnown(network, {"name", "sub_band", "spacing", "second_family", "system_code", "set"},
                  in);
        plan.name = text(network, "name", in).value_or("");
        const auto subBand = integer(network, "sub_band", in, 1, 14);
        // sub_band is required. integer() already enforces the 1..14 range when it is present.
        if (!subBand) fail(&network, "[network] needs sub_band (1 to 14)");
        plan.subBand = static_cast<int>(*subBand);
        if (const toml::node* spacing = network.get("spacing")) {
            // Only exactly 25 or 12.5 is taken. When spacing is absent, spacing25 keeps the value
            // NetworkPlan gives it by default.
            const auto kHz = spacing->value<double>();
            if (!kHz || (*kHz != 25.0 && *kHz != 12.5))
                fail(spacing, "spacing in [network] is 25 or 12.5 (kHz)");
            plan.spacing25 = *kHz == 25.0;
        }
        plan.secondFamily = flag(network, "second_family", in).value_or(false);
        // system_code is required and must be 0..255.
        const auto system = integer(network, "system_code", in, 0, 255);
        if (!system) fail(&network, "[network] needs system_code");
        plan.systemCode = static_cast<int>(*system);
        plan.set = texts(network, "set", in);

        const toml::node* modemsNode = root.get("modem");
        const toml::array* modems = modemsNode ? modemsNode->as_array() : nullptr;
        // The modems list must be an array of tables, and it must not be empty.
        if (!modems || modems->empty()) fail(modemsNode, "the plan has no [[modem]] entries");
        for (const toml::node& node : *modems) {
            const toml::table* t = node.as_table();
            if (!t) fail(&node, "each modem is a [[modem]] table");
            plan.modems.push_back(modem(*t));
        }
        return plan;
    }

    PlanModem modem(const toml::table& t) const {
        PlanModem m;
        // The modem's own source line is kept for later messages.
        m.line = static_cast<int>(t.source().begin.line);
        m.name = text(t, "name", "[[modem]]").value_or("");
        // A name is required, and it is checked before any other key so that the messages below
        // can quote it.
        if (m.name.empty()) fail(&t, "a [[modem]] has no name");
        const std::string in = "modem '" + m.name + "'";
        onlyKnown(t,
                  {"name", "role", "address", "target", "digipeater", "set", "port", "device",
                   "via", "via_digis"},
                  in);
        // The modem's name must be usable as a file name: at most 64 letters, digits, '-', '_' or
        // '.', and not starting with '.'. An empty name has already failed, so reading m.name[0]
        // is reached only for a non-empty name.
        const bool fileName =
            m.name.size() <= 64 && m.name[0] != '.' &&
            m.name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789-_.") == std::string::npos;
        if (!fileName)
            fail(t.get("name"), "the name '" + m.name +
                                    "' is not a file name: use letters, digits, '-', '_' and '.' "
                                    "(not first), at most 64");
        // A modem with no role is an outstation.
        const std::string role = text(t, "role", in).value_or("outstation");
        if (role == "master") m.role = PlanRole::Master;
        else if (role == "digipeater") m.role = PlanRole::Digipeater;
        else if (role == "outstation") m.role = PlanRole::Outstation;
        else fail(t.get("role"), "the role of " + in + " is master, digipeater or outstation");
        const auto address = integer(t, "address", in, 0, 255);
        if (!address) fail(&t, in + " needs its own address");
        m.address = static_cast<int>(*address);
        // target stays unset when absent; digipeater defaults to 0.
        if (const auto target = integer(t, "target", in, 0, 255))
            m.target = static_cast<int>(*target);
        m.digipeater = static_cast<int>(integer(t, "digipeater", in, 0, 255).value_or(0));
        m.set = texts(t, "set", in);
        // port, when given, must be 1..16, the same range HistoryLine accepts.
        if (const auto port = integer(t, "port", in, 1, 16)) m.port = static_cast<int>(*port);
        m.device = text(t, "device", in).value_or("");
        m.via = text(t, "via", in).value_or("");
        m.viaDigis = numbers(t, "via_digis", in);
        // A modem is reached in exactly one way: by a port, by a device, or over the air by via.
        // via_digis only makes sense together with via.
        if (m.port && !m.device.empty()) fail(t.get("device"), in + " has a port and a device");
        if (m.local() && !m.via.empty())
            fail(t.get("via"),
                 in + " is on a local line and reached over the air: one or the other");
        if (m.via.empty() && !m.viaDigis.empty())
            fail(t.get("via_digis"), in + " has via_digis without via");
        return m;
    }

private:
    std::string name_;
};

} // namespace

const char* planRoleName(PlanRole role) {
    switch (role) {
    case PlanRole::Master: return "master";
    case PlanRole::Digipeater: return "digipeater";
    case PlanRole::Outstation: break;
    }
    return "outstation";
}

// Returns the first modem with that name, or null when none has it. Modem names are not checked
// for duplicates here.
const PlanModem* NetworkPlan::modem(const std::string& wanted) const {
    for (const PlanModem& m : modems)
        if (m.name == wanted) return &m;
    return nullptr;
}

NetworkPlanRead parseNetworkPlan(const std::string& text, const std::string& name) {
    NetworkPlanRead result;
    const Reader reader(name);
    try {
        const toml::table root = toml::parse(text, name);
        result.plan = reader.read(root);
    } catch (const toml::parse_error& e) {
        // A syntax error is reported as "name:line: description", the same form Reader uses.
        result.problem = name + ":" + std::to_string(e.source().begin.line) + ": " +
                         std::string(e.description());
    } catch (const PlanError& e) {
        result.problem = e.text;
    }
    return result;
}

NetworkPlanRead readNetworkPlan(const std::string& path) {
    const OpenedFile opened = openRegularFile(path);
    // A file that is not a regular file is refused with its own message; any other open failure
    // reports the system's error text.
    if (opened.notRegular) return {std::nullopt, path + ": " + kNotRegularFileMessage};
    if (!opened.file) return {std::nullopt, path + ": " + std::strerror(opened.errorNumber)};
    std::string text;
    char buf[4096];
    std::size_t n = 0;
    // The file is read in 4096-byte chunks until fread returns 0. ferror then tells a read error
    // apart from the end of the file.
    while ((n = std::fread(buf, 1, sizeof buf, opened.file)) > 0)
        text.append(buf, n);
    const bool failed = std::ferror(opened.file) != 0;
    std::fclose(opened.file);
    if (failed) return {std::nullopt, path + ": the file could not be read"};
    return parseNetworkPlan(text, path);
}

} // namespace telim

/*
 * Reads the command-line form of a remote modem: an address before the first colon, then
 * comma-separated items, each a bare flag or key=value. Each value is checked against its range by
 * the OptionValues readers, and the first bad item ends the parse with its reason. Items are taken
 * in order, so a key holding a single value keeps the last one given. Channel fields are only
 * checked here and kept as text; the RemoteModem constructor converts them and writes them into
 * every channel.
 */
#include "sim/RemoteModemSetup.h"

#include "sim/OptionValues.h"

namespace telim {

namespace {

constexpr double kLowestDbm = -200.0;
constexpr double kHighestDbm = 20.0;
constexpr double kMostNoiseDb = 60.0;
// A battery code is volts * 21.1 in one byte: 12.08 V at most.
constexpr double kMostVolts = 12.0;

} // namespace

std::optional<RemoteModemSetup> RemoteModemSetup::parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<RemoteModemSetup> {
        if (error) *error = why;
        return std::nullopt;
    };
    RemoteModemSetup setup;
    const auto colon = text.find(':');
    // With no colon, substr(0, npos) takes the whole text as the address, and the parse returns
    // right after it.
    const std::string_view addressText = trimBlanks(text.substr(0, colon));
    long n = 0;
    if (!parseWholeNumber(addressText, 1, 254, n))
        return fail("a remote modem needs an address 1..254, not \"" + std::string(addressText) +
                    "\"");
    setup.address = static_cast<int>(n);
    if (colon == std::string_view::npos) return setup;

    // An empty list after the colon gives one empty item, which fails as an empty key, so "5:" is
    // refused.
    for (std::string_view item : splitItems(text.substr(colon + 1))) {
        const auto eq = item.find('=');
        const std::string key(trimBlanks(item.substr(0, eq)));
        const bool hasValue = eq != std::string_view::npos;
        // The value is trimmed, so "sys = 7" reads as "sys=7"; "sys=" gives an empty value, which
        // the readers refuse.
        const std::string_view value = hasValue ? trimBlanks(item.substr(eq + 1)) : "";
        const std::string shown = "\"" + std::string(value) + "\"";
        double x = 0;
        if (key.empty()) return fail("empty key in \"" + std::string(text) + "\"");
        // These two are bare flags: any "=..." after them is refused, and naming one twice only
        // sets it again.
        if (key == "second-family" || key == "takes-identity") {
            if (hasValue) return fail(key + " takes no value");
            (key == "second-family" ? setup.secondFamily : setup.takesIdentity) = true;
            continue;
        }
        if (!hasValue) return fail(key + " needs a value (" + key + "=...)");
        if (key == "sys") {
            if (!parseWholeNumber(value, 0, 255, n))
                return fail("sys= needs a system code 0..255, not " + shown);
            setup.systemCode = static_cast<int>(n);
        } else if (key == "band") {
            if (!parseWholeNumber(value, 1, 14, n))
                return fail("band= needs a sub-band 1..14, not " + shown);
            setup.subBand = static_cast<int>(n);
        } else if (key == "rssi" || key == "local-rssi") {
            // rssi overwrites its plain value; local-rssi fills the optional, so that the local
            // end no longer follows rssi.
            if (!parseDecimalNumber(value, kLowestDbm, kHighestDbm, x))
                return fail(key + "= needs dBm -200..20 (for example -85.5), not " + shown);
            (key == "rssi" ? setup.rssiDbm : setup.localRssiDbm.emplace()) = x;
        } else if (key == "noise") {
            if (!parseDecimalNumber(value, 0.0, kMostNoiseDb, x))
                return fail("noise= needs dB 0..60, not " + shown);
            setup.noiseDb = x;
        } else if (key == "battery") {
            if (!parseDecimalNumber(value, 0.0, kMostVolts, x))
                return fail("battery= needs volts 0..12, not " + shown);
            setup.batteryVolts = x;
        } else if (key == "loss") {
            // "loss=0.1" and "loss=10%" both give 0.1.
            if (!parseShare(value, x))
                return fail("loss= needs a share 0..1 or a percentage, not " + shown);
            setup.lossRate = x;
        } else if (key == "pwsavoff") {
            if (!parseWholeNumber(value, 0, 255, n))
                return fail("pwsavoff= needs 10 ms steps 0..255, not " + shown);
            setup.pwSavOff = static_cast<int>(n);
        } else if (key == "fault") {
            std::string why;
            if (!setup.faults.addList(value, &why)) return fail("fault=: " + why);
        } else if (key == "spacing25") {
            if (value != "true" && value != "false")
                return fail("spacing25= needs true or false, not " + shown);
            setup.spacing25 = value == "true";
        } else if (key == "active") {
            // 0 means no active channel; 1..6 becomes one bit of the active-channels field when
            // the modem is made.
            if (!parseWholeNumber(value, 0, 6, n))
                return fail("active= needs a channel 1..6 (0: none), not " + shown);
            setup.activeChannel = static_cast<int>(n);
        } else if (const SchemaField* f = findChannelField(key)) {
            // Any other key is looked up among the channel field names. The system code and own
            // address are refused as fields because they have their own places and would otherwise
            // be set two ways.
            if (f->id == FieldId::SysCode) return fail("the system code is sys=");
            if (f->id == FieldId::ItsAdr) return fail("the own address is ADDR, before the colon");
            // Only numbers 0..255, the words true and false for flags, and frequencies that
            // frequencyHz can read are taken; any other kind of field is refused.
            if (f->codec == FieldCodec::Number) {
                if (!parseWholeNumber(value, 0, 255, n))
                    return fail(key + "= needs a number 0..255, not " + shown);
            } else if (f->codec == FieldCodec::Flag) {
                if (value != "true" && value != "false")
                    return fail(key + "= needs true or false, not " + shown);
            } else if (f->codec == FieldCodec::Frequency) {
                if (!frequencyHz(value))
                    return fail(key +
                                "= needs a frequency as the window shows it (869.412.50), "
                                "not " +
                                shown);
            } else {
                return fail(key + " cannot be set here (numbers, flags and frequencies can)");
            }
            // Kept as text in the order given; a field named twice is written twice, and the later
            // write wins.
            setup.fields.emplace_back(f->id, std::string(value));
        } else {
            // The reason lists every known key, so a mistyped key can be corrected from the
            // message alone.
            return fail("unknown key \"" + key +
                        "\" (known: sys, band, second-family, rssi, local-rssi, noise, battery, "
                        "loss, pwsavoff, fault, takes-identity, spacing25, active, and the field "
                        "names of show --json)");
        }
    }
    // Keys left out keep their defaults; the optional ones stay empty until the modem is made.
    return setup;
}

} // namespace telim

/*
 * Validates the remote dialog's four texts in the order system, target, power-save off time,
 * digipeaters, and returns at the first failure with that field and its message. On success it
 * also builds the three-digit digipeater list, which digipeatersFromList reads back into
 * addresses.
 */
#include "device/RemoteDialogCheck.h"

#include "device/DecimalField.h"

namespace telim {

namespace {

// Writes value only when the text parses and lies within low..high, so a failed check leaves the
// caller's variable untouched.
bool inRange(const std::string& text, int low, int high, int& value) {
    const auto v = decimalFieldValue(text);
    if (!v || *v < low || *v > high) return false;
    value = *v;
    return true;
}

RemoteDialogCheck failed(RemoteField field, const char* message) {
    RemoteDialogCheck out;
    out.failingField = field;
    out.message = message;
    return out;
}

/// The digipeater text read with a comma appended, each comma closing an address.
bool parseDigipeaters(const std::string& text, std::vector<std::uint8_t>& out) {
    if (text.empty()) return true;
    // The appended comma closes the last address, so "1,22" pushes 1 at the first comma and 22 at
    // the added one; any character other than a digit or comma fails at once.
    const std::string scan = text + ",";
    std::string address;
    for (char c : scan) {
        if (c >= '0' && c <= '9') {
            address.push_back(c);
            // A fourth digit fails immediately, so "0001" is refused even though its value would
            // fit.
            if (address.size() > 3) return false;
            continue;
        }
        if (c != ',') return false;
        // Tested before adding, so eight addresses pass and a ninth fails.
        if (static_cast<int>(out.size()) >= kMaxRemoteDigipeaters) return false;
        int value = 0;
        if (!inRange(address, 1, 255, value)) return false;
        out.push_back(static_cast<std::uint8_t>(value));
        address.clear();
    }
    return true;
}

} // namespace

RemoteDialogCheck checkRemoteDialog(const RemoteDialogFields& fields) {
    int system = 0, target = 0, pwSavOff = 0;
    if (!inRange(fields.system, 0, 255, system))
        return failed(RemoteField::System, kRemoteSystemMessage);
    if (!inRange(fields.target, 1, 254, target))
        return failed(RemoteField::Target, kRemoteAddressMessage);
    if (!inRange(fields.pwSavOff, 0, 240, pwSavOff))
        return failed(RemoteField::PwSavOff, kRemotePwSavOffMessage);
    std::vector<std::uint8_t> digis;
    if (!parseDigipeaters(fields.digi, digis))
        return failed(RemoteField::Digi, kRemoteAddressMessage);
    RemoteDialogCheck out;
    out.ok = true;
    out.system = static_cast<std::uint8_t>(system);
    out.target = static_cast<std::uint8_t>(target);
    out.pwSavOff = pwSavOff;
    out.digipeaters = digis;
    out.digiList = remoteDigiList(digis);
    return out;
}

std::string remoteDigiList(const std::vector<std::uint8_t>& digipeaters) {
    std::string out;
    for (std::uint8_t d : digipeaters) {
        // Hundreds, tens and units in turn: 7 gives "007" and 255 gives "255", so every address
        // takes exactly three characters.
        out.push_back(static_cast<char>('0' + d / 100));
        out.push_back(static_cast<char>('0' + d / 10 % 10));
        out.push_back(static_cast<char>('0' + d % 10));
    }
    return out;
}

std::vector<std::uint8_t> digipeatersFromList(std::string_view digiList) {
    std::vector<std::uint8_t> out;
    // The bound i + 3 <= size drops a trailing partial group: "00102" yields only 1.
    for (std::size_t i = 0; i + 3 <= digiList.size(); i += 3) {
        const auto v = decimalFieldValue(digiList.substr(i, 3));
        // A group that is not a number, or is above 255, becomes 0 rather than being skipped, so
        // each full group still yields one address.
        out.push_back(v && *v <= 255 ? static_cast<std::uint8_t>(*v) : 0);
    }
    return out;
}

} // namespace telim

/*
 * Splits "CH.FIELD=VALUE" at its first '.' and first '=', turns CH into a row and FIELD into a
 * schema field, and returns an empty string or the error text.
 */
#include "engine/FieldAssignment.h"

namespace telim {

std::string parseFieldAssignment(const std::string& text, FieldAssignment& a) {
    const auto eq = text.find('=');
    const auto dot = text.find('.');
    // The first dot must come before the '=', so a dot inside the value is kept: "1.f=4.5" splits
    // as channel "1", name "f", value "4.5".
    if (eq == std::string::npos || dot == std::string::npos || dot > eq)
        return "'" + text + "' is not CH.FIELD=VALUE";
    const std::string channel = text.substr(0, dot);
    const std::string name = text.substr(dot + 1, eq - dot - 1);
    if (channel == "all") {
        a.row = -1;
    } else if (channel.size() == 1 && channel[0] >= '1' && channel[0] <= '6') {
        // '1' gives row 0 and '6' gives row 5.
        a.row = channel[0] - '1';
    } else {
        return "'" + text + "': the channel is 1 to 6 or all";
    }
    a.field = findChannelField(name);
    if (a.field == nullptr)
        return "'" + text + "': no field '" + name + "' (the fields: " + channelFieldNames() + ")";
    a.value = text.substr(eq + 1);
    return {};
}

} // namespace telim

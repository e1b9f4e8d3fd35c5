/*
 * Maps the serial line's event and error codes to status-line texts with a switch; any code not
 * listed, the receive event 2 among them, gives an empty view.
 */
#include "service/CommEventText.h"

namespace telim {

std::string_view commEventText(int code) {
    switch (code) {
    // The texts are views of string literals, so they stay valid for the whole run.
    case 1: return "There are SThreshold number of characters in the transmit buffer";
    case 3: return "Change in the CTS line";
    case 4: return "Change in the DSR line";
    case 5: return "Change in the CD line";
    case 6: return "Change in the Ring Indicator";
    case 7: return "An EOF charater was found in the input stream";
    case 1001: return "A Break was received";
    case 1004: return "Framing Error";
    case 1006: return "Data Lost";
    case 1008: return "Receive buffer overflow";
    case 1009: return "Parity Error";
    case 1010: return "Transmit buffer full";
    case 1011: return "Unexpected DCB error";
    default: return {};
    }
}

} // namespace telim

#pragma once
// A value for a field as the command line and the network plan write it: "CH.FIELD=VALUE",
// CH a channel 1 to 6 or "all" (every channel), FIELD a name of `show --json`.
#include "model/ChannelSchema.h"

#include <string>

namespace telim {

struct FieldAssignment {
    int row = -1; ///< 0..5, or -1 for every channel
    const SchemaField* field = nullptr;
    std::string value;
};

/// Reads "CH.FIELD=VALUE" into `a`; "" when it is one, otherwise what is wrong with it.
std::string parseFieldAssignment(const std::string& text, FieldAssignment& a);

} // namespace telim

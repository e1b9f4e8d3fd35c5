#pragma once
// Help lines of the option toggles and cycling labels of a channel row. The texts appear
// in the help line of the tab the control sits on: Info1 ("Basic") or Info2 ("Advanced").
#include <string_view>

namespace telim {

/// Help text of an option control by its name ("Ack", "Nak2Dte", "Add2Dte", "RxAddForTx",
/// "Echo", "AddFromDte", "Broad", "Lbt", "RtcUpd", "Cts485", "Rt485", "ParityLabel",
/// "PowerSel"); Rt485's text names the interface it selects now. Empty for other names.
const char* optionHelpText(std::string_view control, bool rt485Checked = false);

/// Help label of an option control: 1 (Info1) or 2 (Info2); 0 for other names.
int optionHelpLabel(std::string_view control);

} // namespace telim

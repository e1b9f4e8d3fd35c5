/*
 * Maps service controls to text names through a table built from the same item list as the enum,
 * keeping indices aligned.
 */
#include "forms/ServiceItems.h"

namespace telim {

namespace {
constexpr std::array<const char*, kServiceItemCount> kNames = {
    TELIM_SERVICE_ITEMS(TELIM_ITEM_STRING)};
} // namespace

const char* serviceItemName(ServiceItem item) {
    return kNames[static_cast<std::size_t>(item)];
}

std::optional<ServiceItem> serviceItemNamed(std::string_view name) {
    return namedItem<ServiceItem>(kNames, name);
}

} // namespace telim

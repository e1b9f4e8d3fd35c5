#include "forms/ServiceItems.h"

#include "forms/Controls.h"

namespace telim {

namespace {
#define TELIM_ITEM_NAME(name) #name,
constexpr std::array<const char*, kServiceItemCount> kNames = {
    TELIM_SERVICE_ITEMS(TELIM_ITEM_NAME)};
#undef TELIM_ITEM_NAME
} // namespace

const char* serviceItemName(ServiceItem item) {
    return kNames[static_cast<std::size_t>(item)];
}

std::optional<ServiceItem> serviceItemNamed(std::string_view name) {
    return namedItem<ServiceItem>(kNames, name);
}

} // namespace telim

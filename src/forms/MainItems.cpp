#include "forms/MainItems.h"

#include "forms/Controls.h"

namespace telim {

namespace {
#define TELIM_ITEM_NAME(name) #name,
constexpr std::array<const char*, kItemCount> kNames = {TELIM_MAIN_ITEMS(TELIM_ITEM_NAME)};
#undef TELIM_ITEM_NAME
} // namespace

const char* itemName(Item item) {
    return kNames[static_cast<std::size_t>(item)];
}

std::optional<Item> itemNamed(std::string_view name) {
    return namedItem<Item>(kNames, name);
}

} // namespace telim

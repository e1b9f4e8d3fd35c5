#include "forms/MainItems.h"

namespace telim {

namespace {
constexpr std::array<const char*, kItemCount> kNames = {TELIM_MAIN_ITEMS(TELIM_ITEM_STRING)};
} // namespace

const char* itemName(Item item) {
    return kNames[static_cast<std::size_t>(item)];
}

std::optional<Item> itemNamed(std::string_view name) {
    return namedItem<Item>(kNames, name);
}

} // namespace telim

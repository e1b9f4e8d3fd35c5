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

Item subBandMenuItem(int k) {
    // Every sub-band's entry is an item of the window (a test checks the names).
    return itemNamed(subBandItemName(k)).value_or(Item::banda_uno);
}

Item modelMenuItem(const ModelItem& model) {
    return itemNamed(model.item).value_or(Item::kt169);
}

} // namespace telim

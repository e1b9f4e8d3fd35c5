// The named controls: every name the model's tables hand to the form is one of the
// window's items, and names map to items and back.
#include "engine/Controls.h"
#include "forms/MainItems.h"
#include "forms/ServiceItems.h"
#include "model/Variants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace telim {
namespace {

TEST(ItemNames, TheModelAndSubBandMenusNameItemsOfTheWindow) {
    for (const ModelItem& m : modelItems())
        EXPECT_TRUE(itemNamed(m.item).has_value()) << m.item;
    for (int k = 1; k <= 15; ++k)
        EXPECT_TRUE(itemNamed(subBandItemName(k)).has_value()) << k;
}

TEST(ItemNames, NamesAreUniqueAndMapBack) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const auto item = static_cast<Item>(i);
        EXPECT_TRUE(seen.insert(itemName(item)).second) << itemName(item);
        EXPECT_EQ(itemNamed(itemName(item)), item);
    }
    for (std::size_t i = 0; i < kServiceItemCount; ++i) {
        const auto item = static_cast<ServiceItem>(i);
        EXPECT_EQ(serviceItemNamed(serviceItemName(item)), item);
    }
    EXPECT_EQ(itemNamed("readdata"), std::nullopt); // names are case-sensitive
    EXPECT_EQ(itemNamed(""), std::nullopt);
    EXPECT_EQ(serviceItemNamed("ReadData"), std::nullopt);
}

TEST(ItemNames, EveryFieldTheUserEntersHasItsControlAndBack) {
    for (const SchemaField& f : channelSchema()) {
        if (f.control == nullptr) {
            EXPECT_EQ(ctlOfField(f.id), Ctl::Count) << static_cast<int>(f.id);
            continue;
        }
        const Ctl c = ctlOfField(f.id);
        ASSERT_NE(c, Ctl::Count) << f.control << " is no control of the window";
        EXPECT_STREQ(ctlName(c), f.control);
        EXPECT_EQ(fieldOfCtl(c), f.id);
        EXPECT_EQ(kindOfCtl(c), f.kind);
    }
    // Both active boxes show the one flag; the channel labels show none.
    EXPECT_EQ(fieldOfCtl(Ctl::ChAttivo2), FieldId::Active);
    EXPECT_EQ(fieldOfCtl(Ctl::LabelChan), std::nullopt);
    EXPECT_EQ(fieldOfCtl(Ctl::Count), std::nullopt);
    int textFields = 0;
    for (int k = 0; k < kCtlCount; ++k)
        textFields += ctlIsTextField(static_cast<Ctl>(k)) ? 1 : 0;
    EXPECT_EQ(textFields, 12) << "the twelve text fields of a channel row";
}

} // namespace
} // namespace telim

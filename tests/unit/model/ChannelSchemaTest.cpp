// The channel schema as a table: its rows are consistent with one another, and each codec
// reads the stored bits as the report, the files and the command line show them.
#include "model/ChannelSchema.h"
#include "model/Frequency.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace telim {
namespace {

// Walks the schema in FieldId order, checking rules that hold across rows rather than within a
// single row.
TEST(ChannelSchema, RowsAreConsistent) {
    // Names and extra names share one set, so an extra name may not repeat the name of any row.
    std::set<std::string> names;
    // Every entered field's main place and extra place must differ from all the others.
    std::set<double> places;
    for (int i = 0; i < kFieldIdCount; ++i) {
        const SchemaField& f = channelSchema()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(static_cast<int>(f.id), i) << "rows are listed in the order of FieldId";
        if (f.name != nullptr) {
            EXPECT_TRUE(names.insert(f.name).second) << f.name;
        }
        if (f.extraName != nullptr) {
            EXPECT_TRUE(names.insert(f.extraName).second) << f.extraName;
        }
        if (f.entry != FieldEntry::None) {
            EXPECT_NE(f.name, nullptr) << "a field the user enters has a name";
            EXPECT_NE(f.control, nullptr) << "a field the user enters has a control";
            EXPECT_TRUE(places.insert(f.order).second) << "place " << f.order << " twice";
            if (f.extraName != nullptr) {
                EXPECT_TRUE(places.insert(f.extraOrder).second);
            }
        }
        EXPECT_EQ(f.entry == FieldEntry::Number, f.kind.has_value()) << "numbers have a kind";
        // Empty blocker slots are skipped; a slot that is present names the field that blocks this
        // one.
        for (const auto& b : f.blockers) {
            if (b) {
                EXPECT_EQ(schemaField(b->by).codec, FieldCodec::Flag) << "only boxes block";
            }
        }
        if (f.scope == FieldScope::Computed || f.scope == FieldScope::Spare) {
            EXPECT_EQ(f.name, nullptr) << "what the program computes or keeps has no name";
        }
    }
}

// Both report tables number their columns from 1 with no gaps, so entry k carries column k + 1.
TEST(ChannelSchema, ReportColumnsAreNumberedWithoutGaps) {
    for (const ReportTable t : {ReportTable::Basic, ReportTable::Advanced}) {
        const auto columns = reportColumns(t);
        ASSERT_FALSE(columns.empty());
        for (std::size_t k = 0; k < columns.size(); ++k) {
            EXPECT_EQ(columns[k]->column, static_cast<int>(k + 1)) << columns[k]->heading;
            EXPECT_NE(columns[k]->heading, nullptr);
        }
    }
}

// The configuration holds exactly spacing25 and secondFamily, and findChannelField does not find
// them; the lookup is case-sensitive, so "SysCode" fails.
TEST(ChannelSchema, NamedFieldsInTheOrderOfTheReport) {
    EXPECT_EQ(channelFieldNames(),
              "rxFreq, txFreq, sysCode, itsAdr, tarAdr, digAdr, baud, parity, power, broad, ack, "
              "echo, nak2Dte, add2Dte, rxAddForTx, addFromDte, cts485, lbt, rtcUpd, rt485, active, "
              "timeDtx, repeat, pwSavOff, pwSava, digRepeatT");
    ASSERT_EQ(configurationFields().size(), 2u);
    EXPECT_STREQ(configurationFields()[0]->name, "spacing25");
    EXPECT_STREQ(configurationFields()[1]->name, "secondFamily");
    EXPECT_EQ(findChannelField("sysCode")->id, FieldId::SysCode);
    EXPECT_EQ(findChannelField("SysCode"), nullptr);
    EXPECT_EQ(findChannelField("spacing25"), nullptr) << "a value of the whole configuration";
}

/// Channel 1 and 2 of sub-band 9 with 25 kHz spacing; channel 2 holds codes that have no
/// text and is not active.
struct Fixture {
    ChannelTable table;
    // Channel 1 gets a full set of values, while channel 2 gets only three codes and keeps the
    // rest of its bytes as ChannelTable left them.
    Fixture() {
        ChannelRecord& one = table.channel(0);
        ChannelRecord& two = table.channel(1);
        field::kSpacing25.setOn(one, true);
        // Only bit 0 of the active mask is set, so channel 1 reads as active and channel 2 does
        // not.
        field::kActiveChannels.set(one, 0x01);
        writeFrequency(one, true, 869412.5f, 9);
        writeFrequency(one, false, 869437.5f, 9);
        field::kSysCode.set(one, 3);
        // In the cases below, baud code 6 reads as 9600, parity 1 as E and power 3 as H; PwSavOff
        // 12 and PwSava 7 feed the JSON extra values.
        field::kBaud.set(one, 6);
        field::kParity.set(one, 1);
        field::kPower.set(one, 3);
        field::kAck.setOn(one, true);
        field::kPwSavOff.set(one, 12);
        field::kPwSava.set(one, 7);
        field::kBaud.set(two, 3);
        field::kParity.set(two, 3);
        field::kPower.set(two, 0);
    }
};

TEST(ChannelSchema, CodecsReadTheStoredBits) {
    using T = FieldValue::Type;
    // Each case gives the display text, the JSON type, and what that type carries; `number` also
    // stands for the flag in Bool cases.
    struct Case {
        FieldId id;
        int channel;
        const char* text;
        T type;
        long long number;
        const char* shown; // the value as text or letter in JSON
    };
    // 869412.5 kHz is shown as MHz and kHz separated by a dot, followed by two decimals of kHz.
    const Case cases[] = {
        {FieldId::RxFreq, 0, "869.412.50", T::Text, 0, "869.412.50"},
        {FieldId::TxFreq, 0, "869.437.50", T::Text, 0, "869.437.50"},
        {FieldId::SysCode, 0, "3", T::Number, 3, ""},
        {FieldId::Baud, 0, "9600", T::Number, 9600, ""},
        {FieldId::Parity, 0, "E", T::Text, 0, "E"},
        {FieldId::Power, 0, "H", T::Text, 0, "H"},
        {FieldId::Ack, 0, "true", T::Bool, 1, ""},
        {FieldId::Broad, 0, "false", T::Bool, 0, ""},
        {FieldId::Active, 0, "true", T::Bool, 1, ""},
        {FieldId::Active, 1, "false", T::Bool, 0, ""},
        {FieldId::Spacing25, 0, "true", T::Bool, 1, ""},
        // Codes without a text are shown as their number, and are null in JSON.
        {FieldId::Baud, 1, "code 3", T::Null, 0, ""},
        {FieldId::Parity, 1, "code 3", T::Null, 0, ""},
        {FieldId::Power, 1, "code 0", T::Null, 0, ""},
    };
    const Fixture fx;
    // Sub-band 9 is the one the fixture's frequencies were written for.
    const StoredConfiguration cfg{fx.table, 9};
    for (const Case& c : cases) {
        const SchemaField& f = schemaField(c.id);
        SCOPED_TRACE(testing::Message() << (f.name ? f.name : "?") << " channel " << c.channel + 1);
        EXPECT_EQ(fieldText(f, cfg, c.channel), c.text);
        const FieldValue v = fieldValue(f, cfg, c.channel);
        EXPECT_EQ(v.type, c.type);
        if (c.type == T::Number) {
            EXPECT_EQ(v.number, c.number);
        }
        if (c.type == T::Bool) {
            EXPECT_EQ(v.flag, c.number != 0);
        }
        if (c.type == T::Text) {
            EXPECT_EQ(v.text, c.shown);
        }
    }
}

TEST(ChannelSchema, SecondValuesOfJson) {
    const Fixture fx;
    const StoredConfiguration cfg{fx.table, 9};
    // The extra values convert stored codes: the receive frequency becomes Hz, PwSavOff 12 becomes
    // 120 and PwSava 7 becomes 700, that is ten and a hundred times their codes; SysCode has no
    // extra value.
    EXPECT_EQ(fieldExtraValue(schemaField(FieldId::RxFreq), cfg, 0).number, 869412500);
    EXPECT_EQ(fieldExtraValue(schemaField(FieldId::PwSavOff), cfg, 0).number, 120);
    EXPECT_EQ(fieldExtraValue(schemaField(FieldId::PwSava), cfg, 0).number, 700);
    EXPECT_EQ(fieldExtraValue(schemaField(FieldId::SysCode), cfg, 0).type, FieldValue::Type::Null);
}

TEST(ChannelSchema, FrequencyHz) {
    // Only three digits, a dot, three digits, a dot and two digits are accepted; a one- or
    // three-digit tail, a comma or a letter each give nullopt.
    EXPECT_EQ(frequencyHz("868.612.50"), 868612500);
    EXPECT_EQ(frequencyHz("169.406.25"), 169406250);
    for (const char* bad : {"", "868.612.5", "868,612.50", "868.6a2.50", "868.612.500"})
        EXPECT_EQ(frequencyHz(bad), std::nullopt) << bad;
}

} // namespace
} // namespace telim

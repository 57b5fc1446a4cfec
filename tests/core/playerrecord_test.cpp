/*
 * Checks that the tables of stored keys match the fields of the hub's components, and how a stored
 * value is turned into a field's value. Each table row has a key, a load rule and a function that
 * finds its field as a variant of pointers, which the tests visit to handle every field type. The
 * first test compares addresses only, while the other two store a record, load the hub and read
 * the fields back.
 */
#include "core/playerrecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "app/playerrecord_table.h"
#include "coop/klair.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "hubworld.h"
#include "progression/missions.h"
#include "shops/Purchaser.h"

namespace gm {
namespace {

using test::HubWorld;

// The address of a row's field (entry 0 of a series) and its stored key.
struct bound {
    const void* addr = nullptr;
    std::string key;
};
// A series row is one vector whose entries are stored under the key followed by their index, so
// entry 0 stands for the whole row and "0" is added to the key. A row without a field keeps a null
// address.
bound bind(database& d, const recordkey& k) {
    bound b{nullptr, k.key};
    std::visit(
        [&](auto p) {
            using P = decltype(p);
            if constexpr (std::is_same_v<P, std::vector<int>*> || std::is_same_v<P, std::vector<float>*>) {
                b.addr = p->data();
                b.key += "0";
            } else if constexpr (!std::is_same_v<P, std::monostate>) {
                b.addr = p;
            }
        },
        k.field(d));
    return b;
}

TEST(PlayerRecord, EveryKeyNamesItsOwnFieldInTheScene) {
    HubWorld w;
    // Declared outside the table loop, unlike `keys`: a field used by both tables is an error, but
    // the same key may appear in each table.
    std::set<const void*> fields;
    for (auto table : {playerrecord(), publicprofile()}) {
        std::set<std::string> keys;
        for (const recordkey& k : table) {
            EXPECT_TRUE(keys.insert(k.key).second) << k.key << " twice";
            // Notice rows take part in the duplicate key check above but are left out of the field
            // checks.
            if (k.rule == loadrule::notice) continue;
            const bound b = bind(w.hub(), k);
            ASSERT_NE(b.addr, nullptr) << k.key << ": its component is missing from the scene";
            EXPECT_TRUE(fields.insert(b.addr).second) << k.key << " shares a field";
        }
    }
}

TEST(PlayerRecord, EveryKeyLoadsItsStoredValue) {
    // A distinct value per key; each must arrive in its own field.
    HubWorld w;
    Json record = Json::object();
    // Counting up gives each key its own number, so a value that lands in another key's field
    // shows up as a mismatch. Starting at 100 also keeps the values apart from fields left at 0.
    int n = 100;
    for (const recordkey& k : playerrecord()) {
        if (k.rule == loadrule::notice) continue;
        // Keys that begin with "void/" live in a nested object of the record, so the five
        // characters of the prefix are cut off and the rest is stored under "void".
        const std::string key = bind(w.hub(), k).key;
        if (k.rule == loadrule::text) record[key] = "t" + std::to_string(n++);
        else if (key.rfind("void/", 0) == 0) record["void"][key.substr(5)] = n++;
        else record[key] = n++;
    }
    // These lines replace numbers the loop has just given, so they must follow it. The time values
    // match HubWorld's default start time, written as yymmdd for fulltime and yyyymm for
    // arenaseason.
    record["tutorailstate"] = 3;
    record["ban"] = 0;
    record["fulltime"] = 260307;     // today: the reset leaves the values alone
    record["arenaseason"] = 202603;
    record["missionsseason"] = 260307;   // this week: the weekly counters are kept
    for (int i = 1; i < 6; ++i) record["madmissiontiers" + std::to_string(i)] = 1;   // missions started: kept
    record["vv"] = 2;                    // the one-time update notice was shown before
    w.put(w.user(), record);
    ASSERT_TRUE(w.load());
    for (const recordkey& k : playerrecord()) {
        if (k.rule == loadrule::notice) continue;
        const bound b = bind(w.hub(), k);
        // The expected value is read back from `record`, so the keys overridden above are compared
        // with their final values.
        const Json& stored = b.key.rfind("void/", 0) == 0 ? record["void"][b.key.substr(5)] : record[b.key];
        std::visit(
            [&](auto p) {
                using P = decltype(p);
                if constexpr (std::is_same_v<P, std::string*>) {
                    EXPECT_EQ(*p, stored.get<std::string>()) << b.key;
                } else if constexpr (std::is_same_v<P, int*>) {
                    EXPECT_EQ(*p, stored.get<int>()) << b.key;
                } else if constexpr (std::is_same_v<P, float*>) {
                    EXPECT_EQ(*p, static_cast<float>(stored.get<int>())) << b.key;
                } else if constexpr (!std::is_same_v<P, std::monostate>) {
                    EXPECT_EQ((*p)[0], stored.get<int>()) << b.key;
                }
            },
            k.field(w.hub()));
    }
}

TEST(PlayerRecord, LoadRules) {
    HubWorld w;
    // The record mixes good and unusable values. 2147483647 is the largest 32-bit int and must
    // load unchanged, while 4294967296 is 2 to the power 32 and would become 0 if it were simply
    // cut to 32 bits.
    w.put(w.user(), Json{{"gold", 500},
                         {"mission3", 2},
                         {"exp", 12.5},
                         {"klairchance", 3},
                         {"diamonds", 2147483647},
                         {"ores", 3.5},           // not whole: left alone
                         {"quartz", 4294967296.0},  // beyond 32 bits: left alone
                         {"lava", "12"},          // a numeric text parses like a number
                         {"magma", "lots"},
                         {"contentcode", "ABC"},
                         {"pack1", 2},
                         {"pack20", 4},
                         {"void", {{"voidzowned31", 6}}},
                         {"fulltime", 260307},
                         {"arenaseason", 202603}});
    inventory& inv = w.comp<inventory>("mainob/inventory");
    // Set before the load so that a refused value can be told from one read as 0: quartz must
    // still be 8 and magma 9 afterwards.
    inv.quartz = 8;
    inv.magma = 9;
    ASSERT_TRUE(w.load());
    EXPECT_EQ(inv.gold, 500);
    EXPECT_EQ(inv.diamonds, 2147483647);
    EXPECT_EQ(inv.ores, 0);
    EXPECT_EQ(inv.quartz, 8);
    EXPECT_EQ(inv.lava, 12);
    EXPECT_EQ(inv.magma, 9);
    EXPECT_EQ(inv.bookhp, 0);
    // "mission3" fills entry 3 alone; the entries without a stored key stay 0.
    EXPECT_EQ(w.comp<missions>("mainob/missions").states, (std::vector<int>{0, 0, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.comp<herochoice>("mainob/herochoice").exp, 12.5f);
    EXPECT_EQ(w.comp<klair>("mainob/klair").klairchance, 3.0f);
    const Purchaser& p = w.comp<Purchaser>("mainob/Purchaser");
    EXPECT_EQ(p.contentcode, "ABC");
    EXPECT_EQ(p.pack[1], 2.0f);
    EXPECT_EQ(p.pack[2], 0.0f);   // "pack20" belongs to the second row only
    // The key is "pack2" followed by index 0, not "pack" followed by 20.
    EXPECT_EQ(p.pack2[0], 4.0f);
    EXPECT_EQ(w.comp<voidz>("mainob/voidz").voidzowned[31], 6);
}

}  // namespace
}  // namespace gm

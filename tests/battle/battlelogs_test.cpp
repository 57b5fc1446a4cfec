// Seeded battles give the result logs they gave when the digests below were taken: work
// on the frame, the battle screen or the turn loop that is meant to be invisible must
// leave them as they are. A digest changes when a kind fought here acts differently.
#include <sodium.h>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "battle/headless.h"

namespace gm {
namespace {

using headless::fighter;
using headless::lineup;

// Each kind becomes one fighter, in list order, and all of them share the level, form and skill
// choices. side({5, 6}) gives two fighters at level 50, form 1, with every choice 0.
lineup side(std::initializer_list<int> kinds, int level = 50, int form = 1, std::array<int, 7> tskills = {}) {
    lineup l;
    for (int k : kinds) l.push_back(fighter{k, level, form, tskills});
    return l;
}

// An unkeyed 16-byte hash written as 32 hex digits. If the library cannot start, the returned
// words match no stored digest, so the test fails instead of passing unchecked.
std::string digest(const std::string& text) {
    if (sodium_init() < 0) return "sodium unavailable";
    unsigned char out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (unsigned char c : out) {
        // The high half of the byte goes first: 0xc2 becomes "c2".
        s += hex[c >> 4];
        s += hex[c & 15];
    }
    return s;
}

struct Battle {
    const char* name;
    lineup player, enemy;
    uint64_t seed;
    int speed, fps;
    const char* digest;   // of headless::describe of the result
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a Battle would
// be shown as raw bytes.
void PrintTo(const Battle& b, std::ostream* os) { *os << b.name; }

// These two must stay above the table: globals of one source file are initialised in order, and
// the table copies them.
const lineup commons = side({5, 6, 7, 8, 9, 5});
const lineup commonfoes = side({9, 8, 7, 6, 5, 6});

const Battle battles[] = {
    {"CommonsSpeed2", commons, commonfoes, 1, 2, 60, "c2d30ab823b6b7a6fe396a4a01ba68a8"},
    {"CommonsOtherSeed", commons, commonfoes, 2, 2, 60, "f5ac1acfd2f26a16108679dc64adc4f8"},
    {"CommonsSpeed1At30Fps", commons, commonfoes, 1, 1, 30, "777ce23b470366479a4fa461fbecd8ad"},
    {"Commons144Fps", commons, commonfoes, 2, 2, 144, "97a31e7312a9371e646ab38744b13f64"},
    {"Commons30Fps", commons, commonfoes, 3, 2, 30, "f1de2b04af98fab49dfbac18711a6173"},
    {"FairiesAndKitsunes", side({0, 1, 2, 3, 4, 15}), side({16, 17, 19, 21, 40, 41}, 60, 2), 4, 2, 60,
     "925b543997141ecdb8e15a16f0d23570"},
    {"KnightsAgainstCourt", side({10, 11, 12, 13, 14, 23}, 80, 2, {1, 2, 3, 4, 1, 2, 3}),
     side({29, 31, 32, 34, 35, 36}, 80, 2, {4, 3, 2, 1, 4, 3, 2}), 5, 2, 60, "313cab55af6b2b9fdb2c83f909957f01"},
    {"Olympians", side({18, 20, 22, 24, 25, 26}, 70), side({27, 28, 30, 33, 37, 38}, 70), 6, 1, 60,
     "0d81962bab40046a934e082bb137c587"},
    {"MastersAgainstBosses", side({42, 43, 44, 45, 46, 47}, 90, 3), side({48, 49, 51, 52, 53}, 60), 7, 2, 60,
     "8a6b1b457fae2cd77796c18fbea3c1b2"},
    {"AgainstMonsters", commons, side({55, 56, 60, 65, 69, 74}, 40, 0), 8, 2, 60, "600fa3b02a3488f3181d8b34033afeb2"},
    {"AgainstEggAndRift", side({39, 40, 41}, 60), side({76, 77, 66, 72}, 40, 0), 9, 2, 60,
     "069273d87df7b881f7570686d44e6411"},
};

class BattleLogs : public ::testing::TestWithParam<Battle> {};

TEST_P(BattleLogs, MatchTheStoredDigest) {
    const Battle& b = GetParam();
    headless::options o;
    o.seed = b.seed;
    o.speed = b.speed;
    o.fps = b.fps;
    const headless::result r = headless::run(b.player, b.enemy, o);
    // An empty log would still hash to a steady digest, so it is checked apart.
    EXPECT_FALSE(r.log.empty());
    EXPECT_EQ(digest(headless::describe(r)), b.digest) << b.name;
}

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Seeded, BattleLogs, ::testing::ValuesIn(battles),
                         [](const ::testing::TestParamInfo<Battle>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace gm

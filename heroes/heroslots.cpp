/*
 * Carries hero slots between the stored profile and the roster. loadslots rebuilds each occupied
 * slot from its record and hands it to the roster under its own slot number, while the two savers
 * go the other way and send the fields of a single slot one by one. Both savers accept a null
 * database: the roster is still changed or refreshed, and nothing is written.
 */
#include "heroes/heroslots.h"

#include <algorithm>
#include <string>

#include "core/database.h"
#include "core/playerrecord.h"
#include "heroes/heroinv.h"

namespace gm {

namespace {

// Stored slot keys and their positions in a slot record; `heroesindex` and `voidf` are
// read on their own.
struct slotkey {
    const char* key;
    int pos;
};
constexpr slotkey kSlotKeys[] = {
    {"heroeslvl", 0}, {"heroesform", 2}, {"eq1", 3},      {"eq2", 4},      {"eq3", 5},
    {"eq4", 6},       {"herorunes1", 8}, {"tskill1", 9},  {"tskill2", 10}, {"tskill3", 11},
    {"tskill4", 12},  {"tskill5", 13},   {"tskill6", 14}, {"tskill7", 15}, {"herorunes2", 16},
};

}  // namespace

void loadslots(heroinv& roster, const Snapshot& s) {
    const int slots = static_cast<int>(roster.heroeslvl.size());
    for (int i = 0; i < slots; ++i) {
        const Snapshot slot = s.child("hero/" + std::to_string(i));
        if (!slot.exists()) continue;
        // The record starts zeroed and is filled by position, so the numbers in kSlotKeys must
        // match what addherofull expects.
        heroinv::slotrecord rec{};
        wholeint(slot.child("heroesindex"), rec[1]);
        if (rec[1] < 0) continue;   // an empty slot
        for (const slotkey& k : kSlotKeys) wholeint(slot.child(k.key), rec[static_cast<size_t>(k.pos)]);
        // Position 17 gets -1 in place of the zero from rec{} before the stored value is read over
        // it.
        rec[17] = -1;
        wholeint(slot.child("voidf"), rec[17]);
        roster.addherofull(rec, i);
    }
}

void addfirsthero(heroinv& roster, database* data, int kind) {
    const auto& kinds = roster.heroesindex;
    // The free slot must be found before addhero runs, because afterwards it is taken. With kinds
    // 4, 7, -1, -1 the slot is 2 and the writes go to key "2". A full roster gives -1, and then
    // nothing is written.
    const auto free = std::find_if(kinds.begin(), kinds.end(), [](int k) { return k < 0; });
    const int slot = free != kinds.end() ? static_cast<int>(free - kinds.begin()) : -1;
    roster.addhero(kind);
    if (slot < 0 || !data) return;
    const size_t s = static_cast<size_t>(slot);
    const std::string key = std::to_string(slot);
    data->sendherodata(key, "heroeslvl", 1);
    data->sendherodata(key, "heroesindex", kind);
    data->sendherodata(key, "eq1", roster.eq1[s]);
    data->sendherodata(key, "eq2", roster.eq2[s]);
    data->sendherodata(key, "eq3", roster.eq3[s]);
    data->sendherodata(key, "eq4", roster.eq4[s]);
}

void savetutorialhero(heroinv& roster, database* data) {
    if (data) {
        const size_t s = 1;
        data->sendherodata("1", "heroesform", roster.heroesform[s]);
        data->sendherodata("1", "heroeslvl", roster.heroeslvl[s]);
        data->sendherodata("1", "heroesindex", roster.heroesindex[s]);
        data->sendherodata("1", "eq1", roster.eq1[s]);
        data->sendherodata("1", "eq2", roster.eq2[s]);
        data->sendherodata("1", "eq3", roster.eq3[s]);
        data->sendherodata("1", "eq4", roster.eq4[s]);
    }
    roster.gods();
}

}  // namespace gm

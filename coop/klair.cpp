/*
 * Connects the lair's ten hero tiles to the room record, two tiles per member row. A tap goes
 * through settarget() and dfrs() to the roster, and picker() turns the chosen slot into a change
 * of the player's own record. The pick leaves the tile arrays alone: fillrow() sets them from the
 * room as read, and the battle later takes its heroes from them.
 */
#include "coop/klair.h"

#include "coop/raidshow.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"

namespace gm {

// The capacity equals the row count, so a full room still has a row for each member. The "/5" is
// plain text and has to change together with kRows.
const roomrules klair::kRules{
    "lair", kRows, 8, "/5", " created a Lair room, come join!", " disbanded Lair room.",
    "System: Welcome to Lair", 2, false,
};

coproom::pickfn klair::picker(int slot) const {
    if (!heroinv || slot < 0 || slot >= heroinv::slots) return {};
    const size_t s = static_cast<size_t>(slot);
    const int kind = heroinv->heroesindex[s];
    if (kind < 0) return {};
    Json fields = Json::object();
    fields["form"] = heroinv->heroesform[s];
    fields["index"] = kind;
    fields["level"] = heroinv->heroeslvl[s];
    fields["void"] = heroinv->voidf[s];
    // The target tile is fixed here, so a later settarget() cannot redirect a pick already under
    // way.
    const std::string tile = savedtarget == 1 ? "1" : "0";
    const std::string other = savedtarget == 1 ? "0" : "1";
    return [fields, tile, other, kind](Json& own, std::string& refusal) {
        if (!own["heroes"].is_object()) own["heroes"] = Json::object();
        Json& heroes = own["heroes"];
        // Just the other tile is compared. With hero 7 on tile 0, picking 7 for tile 1 is refused,
        // while picking it for tile 0 again goes through and refreshes its form and level.
        if (heroes.contains(other) && heroes[other].is_object() && heroes[other].contains("index") &&
            heroes[other]["index"].is_number() && heroes[other]["index"].get<double>() == kind) {
            refusal = "You can't choose the same hero twice";
            return false;
        }
        for (auto it = fields.begin(); it != fields.end(); ++it) heroes[tile][it.key()] = it.value();
        return true;
    };
}

std::string klair::portrait(int kind, int form) const {
    if (!heroc || kind < 0) return empty;
    const std::vector<std::string>& set = form <= 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
    return static_cast<size_t>(kind) < set.size() ? set[static_cast<size_t>(kind)] : empty;
}

void klair::emptytile(size_t f) {
    if (f >= static_cast<size_t>(kTiles)) return;
    if (f < adds().size()) show(adds()[f]);
    if (f < pics().size() && pics()[f]) pics()[f]->sprite = empty;
    if (f < tilelevels().size() && tilelevels()[f]) tilelevels()[f]->setText("");
    // -1 marks no hero and no artifact, because 0 is a valid number for both.
    indexes[f] = -1;
    forms[f] = levels[f] = 0;
    artifacts[f] = -1;
}

void klair::clearrows() {
    // Every tile starts empty, so that no row keeps a departed member's hero.
    for (size_t f = 0; f < static_cast<size_t>(kTiles); ++f) emptytile(f);
}

void klair::fillrow(size_t row, const Snapshot& m, bool own) {
    bool pictured = false;
    for (size_t t = 0; t < 2; ++t) {
        const size_t f = 2 * row + t;
        if (f >= static_cast<size_t>(kTiles)) return;
        const Snapshot tile = m.child("heroes").child(std::to_string(t));
        // A field missing from the record leaves the tile's old value in place, so the row has to
        // be emptied before it is filled.
        if (tile.hasChild("void")) artifacts[f] = static_cast<int>(tile.child("void").toInt());
        if (tile.hasChild("level")) {
            levels[f] = static_cast<int>(tile.child("level").toInt());
            if (f < tilelevels().size() && tilelevels()[f]) tilelevels()[f]->setText(text(1006) + std::to_string(levels[f]));
        }
        if (tile.hasChild("form")) forms[f] = static_cast<int>(tile.child("form").toInt());
        if (tile.hasChild("index")) {
            indexes[f] = static_cast<int>(tile.child("index").toInt());
            if (f < adds().size()) show(adds()[f], false);
            if (f < pics().size() && pics()[f]) pics()[f]->sprite = portrait(indexes[f], forms[f]);
            pictured = true;
        } else {
            if (f < adds().size()) show(adds()[f]);
            if (f < pics().size() && pics()[f]) pics()[f]->sprite = empty;
            indexes[f] = -1;
        }
    }
    // A hero already in the own record counts as picked, even if this component did not send it.
    // The flag is only raised here.
    if (own && !sent && pictured) sent = true;
}

void klair::emptyrow(size_t row) {
    emptytile(2 * row);
    emptytile(2 * row + 1);
}

void klair::resetheroes() {
    for (size_t f = 0; f < static_cast<size_t>(kTiles); ++f) emptytile(f);
}

std::function<bool(Json& room)> klair::goresets() const {
    const std::string me = uid();
    return [me](Json& room) {
        // Indexing would create a missing record, so this change relies on roomwrite() having
        // checked that the own one exists.
        room[me]["ready"] = 0;
        room["force"] = 0;
        return true;
    };
}

void klair::settarget(int t) { savedtarget = t == 1 ? 1 : 0; }

void klair::dfrs(int row) {
    const std::string me = uid();
    // The check for an empty user id keeps a row without an id from passing as the player's own.
    if (row >= 0 && static_cast<size_t>(row) < storeuids.size() && !me.empty() && storeuids[static_cast<size_t>(row)] == me) {
        if (pick) pick->opencharchoice();
        return;
    }
    message("You can only modify your heroes");
}

void klair::openshop() {
    if (showancstones && inv) showancstones->setText(std::to_string(inv->ancrunes));
}

}  // namespace gm

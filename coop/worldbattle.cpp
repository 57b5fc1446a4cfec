/*
 * Draws a raid room's members into kRows rows and builds the functions that change the room's
 * Json. The fields picker puts into the player's record are the ones fillrow reads back from a
 * member's snapshot, so the two must change together. Hero previews outlive clearrows: fillrow
 * compares the wanted hero and model with tempokind_ and tempomodel_ and rebuilds only on a
 * difference. switchpol and goresets change a member's record only if it is still there when their
 * function runs.
 */
#include "coop/worldbattle.h"

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/ygettconstant.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {

const roomrules worldbattle::kRules{
    "worldraid", kRows, 10, "/3", " created a Raid room, come join!", " disbanded Raid room.",
    "System: Welcome to Raid", 3, true,
};

namespace {

// Null past the end, so a list with fewer than kRows entries just shows less.
template <class T>
T* at(std::vector<T>& v, size_t i) {
    return i < v.size() ? &v[i] : nullptr;
}

void settext(std::vector<Ref<Label>>& labels, size_t i, const std::string& t) {
    if (Ref<Label>* l = at(labels, i); l && *l) (*l)->setText(t);
}

void showat(std::vector<ObjRef>& objs, size_t i, bool on) {
    if (ObjRef* o = at(objs, i)) show(*o, on);
}

}  // namespace

// An empty function means there is nothing to pick: no inventory, a slot out of range, or a slot
// without a hero (negative index). Otherwise the hero's values are copied here, so later changes
// to the inventory do not reach the returned function.
coproom::pickfn worldbattle::picker(int slot) const {
    if (!heroinv || slot < 0 || slot >= heroinv::slots) return {};
    const size_t s = static_cast<size_t>(slot);
    if (heroinv->heroesindex[s] < 0) return {};
    Json fields = Json::object();
    fields["form"] = heroinv->heroesform[s];
    fields["index"] = heroinv->heroesindex[s];
    fields["level"] = heroinv->heroeslvl[s];
    fields["rank"] = mainhero::calcrank(heroinv->heroeslvl[s]) + 1;
    fields["voidf"] = heroinv->voidf[s];
    return [fields](Json& own, std::string&) {
        for (auto it = fields.begin(); it != fields.end(); ++it) own[it.key()] = it.value();
        return true;
    };
}

void worldbattle::clearrows() {
    for (size_t i = 0; i < static_cast<size_t>(kRows); ++i) {
        showat(prompts(), i, false);
        showat(changes(), i, false);
        showat(cards(), i, false);
        settext(showranks(), i, "");
        settext(showlevels(), i, "");
        // A row keeps nothing of the member it showed before; only its preview stays
        // while the same hero is shown on it again.
        indexes[i] = -1;
        forms[i] = levels[i] = ranks[i] = 0;
        voidz[i] = -1;
    }
}

void worldbattle::fillrow(size_t i, const Snapshot& m, bool own) {
    if (i >= static_cast<size_t>(kRows)) return;
    if (m.hasChild("rank")) {
        ranks[i] = static_cast<int>(m.child("rank").toInt());
        settext(showranks(), i, text(1005) + std::to_string(ranks[i]));
    }
    if (m.hasChild("level")) {
        levels[i] = static_cast<int>(m.child("level").toInt());
        settext(showlevels(), i, text(1006) + std::to_string(levels[i]));
    }
    // Form, level and rank keep the row's value when their field is absent; this one falls back to
    // -1.
    voidz[i] = m.hasChild("voidf") ? static_cast<int>(m.child("voidf").toInt()) : -1;
    if (m.hasChild("form")) forms[i] = static_cast<int>(m.child("form").toInt());
    if (m.hasChild("index")) {
        indexes[i] = static_cast<int>(m.child("index").toInt());
        // Forms are clamped to three models: -1 gives 0, 1 gives 1, 5 gives 2.
        const int model = forms[i] <= 0 ? 0 : forms[i] >= 2 ? 2 : 1;
        if (indexes[i] != tempokind_[i] || model != tempomodel_[i] || !tempos[i]) {
            showat(prompts(), i, false);
            removetempo(i);
            const hero* tmpl = bm ? bm->herotemplate(indexes[i]) : nullptr;
            Object* stand = i < stands().size() ? stands()[i].get() : nullptr;
            // Without a template, stand or model the row stays bare with tempokind_ at -1, so the
            // next fillrow tries again.
            if (tmpl && stand && static_cast<size_t>(model) < tmpl->anis().size() && tmpl->anis()[static_cast<size_t>(model)]) {
                Object& look = self().scene().instantiate(*tmpl->anis()[static_cast<size_t>(model)], stand);
                look.position = {};
                look.scale = {look.scale.x / 4, look.scale.y / 4, look.scale.z / 4};
                look.sortingOrder = static_cast<int>(i) + 6;
                look.setActive(true);
                tempos[i] = look;
                tempokind_[i] = indexes[i];
                tempomodel_[i] = model;
            }
        }
        showat(cards(), i, true);
    } else {
        removetempo(i);
        if (own && !sent) showat(prompts(), i, true);
    }
    if (own) {
        showat(changes(), i, true);
        // Set once the own hero has a preview; from then on an own record without a hero no longer
        // brings the prompt up.
        if (!sent && tempos[i]) sent = true;
    }
}

void worldbattle::emptyrow(size_t i) { removetempo(i); }

void worldbattle::removetempo(size_t i) {
    if (i >= tempos.size()) return;
    if (tempos[i]) self().scene().destroy(tempos[i].get());
    tempos[i] = {};
    tempokind_[i] = tempomodel_[i] = -1;
}

void worldbattle::cleartempos() {
    for (size_t i = 0; i < tempos.size(); ++i) removetempo(i);
}

void worldbattle::resetheroes() {
    cleartempos();
    for (int& k : indexes) k = -1;
}

void worldbattle::hostcontrols(bool host) {
    for (const ObjRef& m : moves()) show(m, host);
}

// Swaps by uid, not by row: with i = 1 the member in row 1 gets pos 2 and the one in row 2 gets
// pos 1. Ids shorter than six characters count as an empty row, and then nothing is written.
void worldbattle::switchpol(int i) {
    if (!inroom() || (i != 0 && i != 1) || storeuids.size() < static_cast<size_t>(kRows)) return;
    const std::string a = storeuids[static_cast<size_t>(i)], b = storeuids[static_cast<size_t>(i) + 1];
    if (a.size() < 6 || b.size() < 6) return;
    const int upper = i + 1, lower = i;
    roomwrite([a, b, upper, lower](Json& room) {
        // Only records still there are moved: a member who left is not brought back.
        if (room.contains(a)) room[a]["pos"] = upper;
        if (room.contains(b)) room[b]["pos"] = lower;
        return true;
    });
}

// The uids are copied, so the function resets the members shown when it was made, even if the rows
// change before it runs.
std::function<bool(Json& room)> worldbattle::goresets() const {
    const std::vector<std::string> shown = storeuids;
    return [shown](Json& room) {
        for (const std::string& u : shown)
            if (!u.empty() && room.contains(u) && room[u].is_object()) room[u]["ready"] = 0;
        room["force"] = 0;
        return true;
    };
}

}  // namespace gm

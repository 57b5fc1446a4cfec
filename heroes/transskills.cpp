/*
 * Draws, unlocks and switches the seven skills of the slot that main->heroindex selects. value()
 * hands out a pointer straight into the roster arrays, where 0 means locked and 1 to 4 is the
 * chosen option plus one. openskill() puts a skill into temps and its option into mover, the
 * arrows move mover, and unlock() or saver() stores mover + 1 through that pointer. Both then send
 * the stored value with save() and redraw with open().
 */
#include "heroes/transskills.h"

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"

namespace gm {

namespace {

constexpr const char* needlevel = "You need to level up to unlock this skill";
constexpr const char* needform = "Hero must be max transcend form";
constexpr const char* needcost = "Not enough Magma Rocks or transcend books";
constexpr const char* needothers = "You must unlock all other Transcend skills to unlock the Final one";

bool inskills(int skill) { return skill >= 0 && skill < transskills::skills; }

// The at() overloads turn an index outside a list into an empty result, so a short list costs a
// picture or label and not a bad read.
template <class T>
T* at(const std::vector<Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}

ObjRef at(const std::vector<ObjRef>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : ObjRef();
}

const std::string* at(const std::vector<std::string>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// Null means there is nothing to read or pay for: a missing component, a skill out of range or an
// empty slot. Callers write through the result, which changes the roster in memory; sending it is
// left to save().
int* transskills::value(int skill) const {
    if (!heroinv || !main || !inskills(skill)) return nullptr;
    const int slot = main->heroindex;
    // A slot without a hero has no skills: nothing is paid or stored for it.
    if (slot < 0 || slot >= heroinv::slots || heroinv->heroesindex[static_cast<size_t>(slot)] < 0) return nullptr;
    heroinv::slotints* const arrays[] = {&heroinv->tskill1, &heroinv->tskill2, &heroinv->tskill3, &heroinv->tskill4,
                                         &heroinv->tskill5, &heroinv->tskill6, &heroinv->tskill7};
    return &(*arrays[skill])[static_cast<size_t>(slot)];
}

// Without heroc the level is 0, which keeps the skills after the first behind their gates.
float transskills::playerlevel() const { return heroc ? heroc->level : 0; }

std::string transskills::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void transskills::drawskill(int skill, int v) {
    Image* icon = at(showicons, skill);
    Label* state = at(showstates, skill);
    // 0 is a skill not yet unlocked: it gets the empty sprite and the marker that it can be
    // chosen.
    if (v < 1) {
        if (icon) icon->sprite = empty;
        show(at(choose, skill));
        if (state) state->setText(text(1201));
        return;
    }
    show(at(choose, skill), false);
    if (const std::string* sprite = at(icons[static_cast<size_t>(skill)], v - 1); sprite && icon) icon->sprite = *sprite;
    // Option names sit ten apart per skill: skill 2 with stored value 3 reads text 400 + 20 + 2 =
    // 422.
    if (state) state->setText(text(400 + 10 * skill + v - 1));
}

void transskills::open() {
    const int slot = main ? main->heroindex : -1;
    // Stricter than the test in value(), so the pointers dereferenced below can't be null.
    if (!heroinv || slot < 0 || slot >= heroinv::slots || heroinv->heroesindex[static_cast<size_t>(slot)] < 1) {
        show(parent, false);
        return;
    }
    // The rows belong to the hero screen: a selection made elsewhere (a roster tile on the
    // hub) draws them without showing them.
    const Object* screen = main ? main->object().child("heroob") : nullptr;
    show(parent, screen && screen->activeInHierarchy());
    drawskill(0, *value(0));
    for (int s = 1; s < skills; ++s) {
        const int gate = gates[static_cast<size_t>(s)];
        if (playerlevel() >= static_cast<float>(gate)) {
            // The first skill has no lock object, hence s - 1: skill 1, with gate 120, uses
            // locked[0].
            show(at(locked, s - 1), false);
            drawskill(s, *value(s));
        } else {
            show(at(locked, s - 1));
            if (Label* state = at(showstates, s)) state->setText(text(1202) + std::to_string(gate));
        }
    }
}

void transskills::openskill(int skill) {
    int* v = value(skill);
    if (!v) return;
    // Tested again here because a tap can reach a skill that open() drew as locked.
    if (skill > 0 && playerlevel() < static_cast<float>(gates[static_cast<size_t>(skill)])) {
        showmessage(error, needlevel);
        return;
    }
    show(ups);
    temps = skill;
    if (const std::string* bg = at(bgs, skill); bg && showbg) showbg->sprite = *bg;
    // An unlocked skill opens on its stored option with the price hidden; a locked one starts at
    // option 0 with its price on view.
    if (*v > 0) {
        show(price, false);
        mover = *v - 1;
        show(upgs, false);
    } else {
        show(price);
        mover = 0;
        if (showcost2) showcost2->setText(std::to_string(bookcost[static_cast<size_t>(skill)]));
        if (showcost) showcost->setText(std::to_string(magmacost[static_cast<size_t>(skill)]));
        show(upgs);
    }
    showstuff();
}

void transskills::showstuff() {
    // temps indexes the icons array directly below, so it must be in range first.
    if (!inskills(temps)) return;
    if (const std::string* sprite = at(icons[static_cast<size_t>(temps)], mover); sprite && showicon)
        showicon->sprite = *sprite;
    if (showname) showname->setText(text(400 + 10 * temps + mover));
    // Descriptions use the same spacing as names, from 300: skill 2, option 2 reads text 322.
    if (showdisc) showdisc->setText(text(300 + 10 * temps + mover));
}

void transskills::movernext() {
    // Wraps round the four options: 3 goes to 0 here, and 0 goes to 3 in moverback().
    mover = mover + 1 >= options ? 0 : mover + 1;
    showstuff();
}

void transskills::moverback() {
    mover = mover - 1 < 0 ? options - 1 : mover - 1;
    showstuff();
}

// The checks run before anything is stored or paid, so a refusal leaves the hero and the counters
// as they were. Passing value() also proves that main and heroinv are set and the slot is valid.
void transskills::unlock() {
    int* v = value(temps);
    if (!v || !inv) return;
    const size_t n = static_cast<size_t>(temps);
    if (heroinv->heroesform[static_cast<size_t>(main->heroindex)] < 2) {
        showmessage(error, needform);
        return;
    }
    if (inv->magma < magmacost[n] || inv->upform < bookcost[n]) {
        showmessage(error, needcost);
        return;
    }
    if (temps == skills - 1) {
        // The final skill needs the six before it. value(s) can't be null here, because it tests
        // the same slot that passed for temps.
        for (int s = 0; s < skills - 1; ++s)
            if (*value(s) < 1) {
                showmessage(error, needothers);
                return;
            }
    }
    *v = mover + 1;
    if (Particles* p = at(pars, temps)) p->play();
    if (unlockaud) unlockaud->play();
    inv->magma -= magmacost[n];
    inv->upform -= bookcost[n];
    if (data) {
        data->sendnormaldata("magma", inv->magma);
        data->sendnormaldata("upform", inv->upform);
    }
    // Sends what the roster now holds, after both reduced counters.
    save(temps, *v);
    show(ups, false);
    main->open();
    open();
}

void transskills::saver() {
    int* v = value(temps);
    // Nothing is written for a locked skill or for the option already stored: with mover 2 and a
    // stored 3 the call ends here.
    if (!v || *v < 1 || *v == mover + 1) return;
    *v = mover + 1;
    open();
    save(temps, *v);
}

// Keys count from 1 while skill counts from 0, so skill 0 is sent as tskill1. Callers have passed
// value(), which guarantees main.
void transskills::save(int skill, int v) {
    if (data) data->sendherodata(std::to_string(main->heroindex), "tskill" + std::to_string(skill + 1), v);
}

}  // namespace gm

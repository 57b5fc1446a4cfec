/*
 * Draws and edits two lineups on one shared set of nine cells. Whether syncob is shown is the
 * state that tells which lineup is being edited, and draw sets it. A placement runs from rdy,
 * which remembers the picked slot, to equip, which moves it through setpos and then redraws. While
 * syncon is shown, changes to the attack lineup are mirrored into the defence lineup, and an edit
 * of the defence lineup itself ends the following by storing sync 1.
 */
#include "heroes/lineup.h"

#include <algorithm>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "heroes/heroinv.h"
#include "heroes/power.h"
#include "heroes/smhero.h"

namespace gm {

namespace {

constexpr int kDefenseTitle = 1118;   // "HEROES Defense"
constexpr int kAttackTitle = 1119;    // "HEROES"
constexpr int kFull = 1120;           // "Line-up is full"

void play(const Ref<AudioSource>& a) {
    if (a) a->play();
}

}  // namespace

std::string lineup::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

bool lineup::editingdefense() const { return shown(syncob); }

std::vector<int>& lineup::edited() { return editingdefense() ? lineupdefense : lineupindex; }

int lineup::count(const std::vector<int>& l) {
    return static_cast<int>(std::count_if(l.begin(), l.end(), [](int s) { return s >= 0; }));
}

// The range test comes before the lookup because a stored number may lie outside the roster; it
// also makes -1 answer false. Kind 0 counts as a hero here.
bool lineup::holdshero(int slot) const {
    return heroinv && slot >= 0 && slot < heroinv::slots && heroinv->heroesindex[static_cast<size_t>(slot)] >= 0;
}

// Memory and the stored profile change together, so lineup positions should be changed through
// this method. setpos(true, 3, 12) puts slot 12 on defence position 3 and writes 12 to
// "lineupdefense3". The index is not checked, so callers must pass 0 to 8.
void lineup::setpos(bool defense, int i, int slot) {
    std::vector<int>& l = defense ? lineupdefense : lineupindex;
    l[static_cast<size_t>(i)] = slot;
    if (data) data->sendlvl((defense ? "lineupdefense" : "lineupindex") + std::to_string(i), slot);
}

void lineup::setsync(int v) {
    sync = v;
    if (data) data->sendnormaldata("sync", sync);
}

void lineup::open() { setz(); }

void lineup::setz() { draw(false); }

void lineup::opendefense() { draw(true); }

void lineup::draw(bool defense) {
    // This also selects the lineup that later equip and unequip calls work on, since
    // editingdefense reads it back.
    show(syncob, defense);
    std::vector<int>& l = defense ? lineupdefense : lineupindex;
    if (showcount)
        showcount->setText(std::to_string(count(l)) + "/6 " + text(defense ? kDefenseTitle : kAttackTitle));
    for (int i = 0; i < positions; ++i) {
        const int s = l[static_cast<size_t>(i)];
        smhero* c = i < static_cast<int>(sm.size()) ? sm[static_cast<size_t>(i)].get() : nullptr;
        // Only a position a hero stands on can be emptied.
        if (i < static_cast<int>(removes.size())) show(removes[static_cast<size_t>(i)], s >= 0 && holdshero(s));
        if (s < 0) {
            if (c && c->bg && !bgs.empty()) c->bg->sprite = bgs[0];
            if (c && c->parts().pic) c->parts().pic->sprite = empty;
            continue;
        }
        // The hero is gone (or the stored slot number is not a roster slot): repair the
        // position; the cell keeps its look until the next draw.
        if (!holdshero(s)) {
            setpos(defense, i, -1);
            continue;
        }
        if (!c) continue;
        const size_t slot = static_cast<size_t>(s);
        const int kind = heroinv->heroesindex[slot];
        const int form = heroinv->heroesform[slot];
        if (c->parts().pic && heroc && form >= 0) {
            // Form 0 uses pics2, form 1 pics, and form 2 or higher pics3. A kind beyond the end of
            // the set leaves the cell's picture as it was.
            const std::vector<std::string>& set = form == 0 ? heroc->pics2 : form == 1 ? heroc->pics : heroc->pics3;
            if (kind < static_cast<int>(set.size())) c->parts().pic->sprite = set[static_cast<size_t>(kind)];
        }
        const int tier = heroinv::getier(kind);
        if (c->bg && tier <= static_cast<int>(bgs.size())) c->bg->sprite = bgs[static_cast<size_t>(tier - 1)];
    }
}

// Cells whose breakoob is shown get no place marker. The pick stays in savedindex after placing,
// until the next call replaces it.
void lineup::rdy(int slot) {
    show(ban);
    savedindex = slot;
    for (const Ref<smhero>& c : sm)
        if (c) show(c->parts().choosenone, !shown(c->parts().breakoob));
}

void lineup::close() {
    for (const Ref<smhero>& c : sm)
        if (c) show(c->parts().choosenone, false);
}

void lineup::equip(int x) {
    if (x < 0 || x >= positions) return;
    const int s = savedindex;
    // Nothing picked, or the picked hero has left the roster since.
    if (!holdshero(s)) return;
    const bool defense = editingdefense();
    // A reference to the edited lineup itself, so what setpos changes below is seen through it at
    // once.
    std::vector<int>& l = edited();
    const size_t at = static_cast<size_t>(x);
    // Counted before the move: with six heroes even a move to an empty position is refused.
    if (count(l) >= maxheroes && l[at] < 0) {
        showmessage(error, text(kFull));
        close();
        return;
    }
    const bool mirror = !defense && shown(syncon);
    // The hero first leaves any position it holds, so it never stands twice in a lineup. Moving
    // slot 12 from position 2 to position 5, where slot 7 stands, empties 2, reports 7 as not
    // equipped, then writes 12 to 5.
    for (int i = 0; i < positions; ++i) {
        if (l[static_cast<size_t>(i)] != s) continue;
        setpos(defense, i, -1);
        if (mirror) setpos(true, i, -1);
    }
    show(ban, false);
    play(equipaud);
    // Read after the loop above: if the hero is placed where it already stands, the position is
    // empty by now and the hero is not reported as removed.
    if (l[at] >= 0 && heroinv) heroinv->notequipped(l[at]);
    setpos(defense, x, s);
    close();
    if (mirror) setpos(true, x, s);
    if (heroinv) heroinv->equipped(s);
    if (defense) {
        opendefense();
        // A defence lineup edited by hand can no longer follow, so the stored flag and the mark
        // change together. With sync at 1, pofs leaves the lineup alone after the next load.
        if (shown(syncon)) {
            setsync(1);
            show(syncon, false);
        }
    } else {
        setz();
        if (power) power->calcpower();
    }
}

void lineup::unequip(int x) {
    if (x < 0 || x >= positions) return;
    const bool defense = editingdefense();
    std::vector<int>& l = edited();
    const size_t at = static_cast<size_t>(x);
    if (l[at] < 0) return;
    // Must come before setpos, which overwrites the slot number with -1.
    if (heroinv) heroinv->notequipped(l[at]);
    play(unequipaud);
    setpos(defense, x, -1);
    if (defense) {
        if (shown(syncon)) {
            show(syncon, false);
            setsync(1);
        }
        opendefense();
    } else {
        if (shown(syncon)) setpos(true, x, -1);
        if (power) power->calcpower();
        setz();
    }
}

// Following is restored by showing the mark first, since equip and unequip test the mark and not
// `sync`.
void lineup::pofs() {
    if (sync != 0) return;
    show(syncon);
    turnsyncon();
}

void lineup::turnsyncon() {
    for (int i = 0; i < positions; ++i) {
        const size_t p = static_cast<size_t>(i);
        // Only positions that differ are written, so lineups that already match cause no position
        // writes in this loop.
        if (lineupdefense[p] != lineupindex[p]) setpos(true, i, lineupindex[p]);
    }
    opendefense();
    setsync(0);
    if (heroinv) heroinv->gotodefense();
}

// Changes no position in either lineup, and does not touch the syncon mark that equip and unequip
// test.
void lineup::turnsyncoff() { setsync(1); }

}  // namespace gm

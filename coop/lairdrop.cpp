// The lair's end: every member's rewards, the host's roll of the shared artifact drop at
// "lair/rewards/<host uid>", and the dice show that reveals it on every phone.
#include <algorithm>
#include <string>

#include "coop/klair.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/voidz.h"
#include "platform/engine.h"

namespace gm {

namespace {

std::string entry(const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

int klair::getct() const {
    // The members fixed at the start: rows fill from the top, so they are the first ones.
    int n = 0;
    for (const std::string& u : storestore) n += u.empty() ? 0 : 1;
    return n;
}

int klair::getrate() const {
    const int n = getct();
    return n >= 0 && n < static_cast<int>(rates.size()) ? rates[static_cast<size_t>(n)] : 0;
}

void klair::go() {
    if (!inroom()) return;
    if (host()) {
        // Only the host clears the room's drop, right before its new roll, so that no
        // member's later start can remove a roll the others have yet to read.
        root().child("rewards").child(joinedroom).remove(self().safe([this](const DbResult&) { roll(); }));
    }
    coproom::go();
}

void klair::roll() {
    Random& rnd = self().engine().random();
    if (rnd.rangeInclusive(1, 100) > getrate()) return;
    const int n = getct();
    const int w = rnd.rangeInclusive(0, n - 1);
    const int t = rnd.rangeInclusive(1, 100);
    const int reward = t <= 95 ? rnd.rangeInclusive(0, 3) : rnd.rangeInclusive(4, 7);
    const std::string room = uid();
    if (room.empty() || w < 0 || w >= kRows) return;
    // Winner and reward land together: a member never reads one without the other.
    DbEntries drop;
    drop.emplace_back("winner", storestore[static_cast<size_t>(w)]);
    drop.emplace_back("reward", reward);
    // Tells this roll from an earlier one with the same winner and reward.
    drop.emplace_back("roll", rnd.rangeInclusive(1, 1000000000));
    root().child("rewards").child(room).update(drop);
}

void klair::won() {
    show(delay);
    const int amount = phasez * 30;
    {
        database::group together(hub.get());
        if (inv) {
            inv->ancrunes += amount;
            saveint("ancrunes", inv->ancrunes);
        }
        if (heroc) {
            heroc->exp += static_cast<float>(phasez * 100);
            saveint("exp", heroc->exp);
        }
        if (hub) hub->notices.post(LairPaid{});
    }
    if (rewrows) rewrows->children();   // the rows, made on their first showing
    for (size_t j = 0; j < static_cast<size_t>(kRows); ++j) {
        if (j < wins.size()) show(wins[j], false);
        if (j < dices.size()) show(dices[j], false);
        const bool on = !storestore[j].empty() && !namename[j].empty();
        if (j < bigob.size()) show(bigob[j], on);
        if (!on) continue;
        if (j < names.size() && names[j]) names[j]->setPlayerText(namename[j]);
        if (j < rewsam.size() && rewsam[j]) rewsam[j]->setText(std::to_string(amount));
        std::string face = 2 * j < pics().size() && pics()[2 * j] ? pics()[2 * j]->sprite : empty;
        if (face == empty && 2 * j + 1 < pics().size() && pics()[2 * j + 1]) face = pics()[2 * j + 1]->sprite;
        if (j < profpics.size() && profpics[j]) profpics[j]->sprite = face;
    }
    show(rewmenu);
    if (startroom_.empty()) {
        show(delay, false);
        return;
    }
    // The cover comes down on a failed read, and on one left unanswered for 10 s.
    const int read = ++dropread_;
    self().invoke("droplimit", kWaitLimit, [this, read] {
        if (dropread_ != read) return;
        ++dropread_;
        show(delay, false);
    });
    root().child("rewards").child(startroom_).get(self().safe([this, read](const DbResult& r, const Snapshot& s) {
        if (dropread_ != read) return;
        ++dropread_;
        if (!r.completed()) {
            show(delay, false);
            return;
        }
        reveal(s);
    }));
}

void klair::reveal(const Snapshot& drop) {
    const int r = drop.exists() ? static_cast<int>(drop.child("reward").toInt()) : -1;
    if (!drop.exists() || !drop.hasChild("reward") || r < 0 || r > 7) {
        show(delay, false);
        return;
    }
    show(star, r >= 4);
    // Phases 1-4 give the lowest band; 9, 10 and a full clear (11) the highest.
    const int offset = phasez <= 4 ? 0 : phasez <= 8 ? 8 : 16;
    const int kind = r + offset;
    if (voidz) {
        if (rewpic) rewpic->sprite = entry(voidz->voidpics, static_cast<size_t>(kind));
        if (bg) bg->sprite = entry(voidz->bgs, static_cast<size_t>(voidz::getier(kind)));
    }
    if (showham) {
        switch (voidz::reducer(kind)) {
        case 0: showham->setText(voidz::getstatshp(kind) + " Health"); break;
        case 1: showham->setText(voidz::getstatsdps(kind) + " Attack"); break;
        case 2: showham->setText(voidz::getstatsdef(kind) + " Defense"); break;
        default: showham->setText(voidz::getstatsspd(kind) + " Speed"); break;
        }
    }
    const std::string winner = drop.child("winner").text();
    // A member whose battle ends twice under one roll is paid once.
    const std::string roll = startroom_ + " " + drop.json();
    if (!winner.empty() && winner == uid() && voidz && roll != paidroll_) {
        paidroll_ = roll;
        voidz->addvoid(kind);
    }
    diceindex = 0;
    savedindex = -1;
    for (size_t i = 0; i < storestore.size(); ++i)
        if (!winner.empty() && storestore[i] == winner) {
            savedindex = static_cast<int>(i);
            break;
        }
    shownct = getct();
    dicevalues.clear();
    // A winner among the members throws the highest die; without one every member draws.
    const int top = savedindex >= 0 ? shownct - 1 : shownct;
    for (int v = 1; v <= top; ++v) dicevalues.push_back(v);
    self().invoke("gotothat", 1, [this] { gotothat(); });
}

void klair::gotothat() {
    if (artifactdropaud) artifactdropaud->play();
    show(card);
    if (rewani) rewani->play("show");
    self().invoke("showdice", 4, [this] { showdice(); });
}

void klair::showdice() {
    const int n = shownct;
    if (diceindex < n) {
        const size_t i = static_cast<size_t>(diceindex);
        std::string face;
        if (savedindex >= 0 && storestore[i] == storestore[static_cast<size_t>(savedindex)]) {
            face = "x" + std::to_string(n);
        } else if (!dicevalues.empty()) {
            const int k = self().engine().random().rangeInclusive(0, static_cast<int>(dicevalues.size()) - 1);
            face = "x" + std::to_string(dicevalues[static_cast<size_t>(k)]);
            dicevalues.erase(dicevalues.begin() + k);
        }
        if (i < dicesam.size() && dicesam[i]) dicesam[i]->setText(face);
        if (i < dices.size()) show(dices[i]);
        if (showaud) showaud->play();
        ++diceindex;
        self().invoke("showdice", diceindex < n ? 0.2 : 1.5, [this] { showdice(); });
        return;
    }
    if (savedindex >= 0) {
        if (rewani) rewani->play("rew" + std::to_string(savedindex + 1));
        const Ref<AudioSource> given = givenaud;
        self().invoke("givenaud", 1.1, [given] {
            if (given) given->play();
        });
        if (static_cast<size_t>(savedindex) < wins.size()) show(wins[static_cast<size_t>(savedindex)]);
    }
    self().invoke("endz", 2, [this] { endz(); });
}

void klair::endz() { show(delay, false); }

}  // namespace gm

/*
 * Trades one wallet counter for another by rows of scene data, and refuses with a message when the
 * purse is short. A held button goes through openlvlup, which arms a timer; update then runs
 * decidor at each expiry until closelvlup ends the hold. Book and gold exchanges change only the
 * counters in memory during a hold, and closelvlup saves them by the row's release keys. Medals
 * and tickets are saved with each trade.
 */
#include "shops/exshop.h"

#include <array>
#include <string>

#include "core/counters.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/inventory.h"

namespace gm {

namespace {
constexpr const char* kShort = "Not enough resources";
}  // namespace

void exshop::open() {
    if (!inv) return;
    const std::array<int, 7> v = {inv->book1, inv->book2, inv->book3, inv->gold,
                                  inv->upstar, inv->upform, inv->quartz};
    for (size_t i = 0; i < showres.size() && i < v.size(); ++i)
        if (showres[i]) showres[i]->setText(std::to_string(v[i]));
}

void exshop::refuse() { showmessage(error, kShort); }

// Both counters are looked up before anything is charged, so a row with an unknown key costs
// nothing.
void exshop::exchange(int index) {
    const trade* t = tradeat(exchanges, index);
    if (!t || !inv) return;
    int* pays = walletcounter(*inv, t->pays);
    int* gives = walletcounter(*inv, t->gives);
    if (!pays || !gives) return;
    if (*pays < t->price) {
        // Ending the hold first saves what the earlier repeats traded, and stops the refusal from
        // coming back every 0.05 s.
        if (lvlupspambool) closelvlup();
        refuse();
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    *pays -= t->price;
    addto(*gives, t->amount);
    // During a hold the save waits for closelvlup; a single tap has no closing step and saves
    // here.
    if (!lvlupspambool && data) {
        data->sendnormaldata(t->pays, *pays);
        data->sendnormaldata(t->gives, *gives);
    }
    open();
}

void exshop::buymedals() {
    const trade* t = tradeat(exchanges, kMedals);
    if (!t || !inv) return;
    int* pays = walletcounter(*inv, t->pays);
    int* gives = walletcounter(*inv, t->gives);
    if (!pays || !gives) return;
    // Medals are saved at once even while held, and a short purse leaves the hold running.
    if (*pays < t->price) {
        refuse();
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    *pays -= t->price;
    addto(*gives, t->amount);
    if (data) {
        data->sendnormaldata(t->gives, *gives);
        data->sendnormaldata(t->pays, *pays);
    }
    open();
}

void exshop::ticket(int n) {
    if (n < 0 || static_cast<size_t>(n) >= ticketz.size() || !inv) return;
    const trade& t = ticketz[static_cast<size_t>(n)];
    int* pays = walletcounter(*inv, t.pays);
    int* gives = walletcounter(*inv, t.gives);
    if (!pays || !gives) return;
    if (*pays < t.price) {
        refuse();
        return;
    }
    if (buyaud) buyaud->play();
    database::group together(data.get());
    *pays -= t.price;
    addto(*gives, t.amount);
    if (data) {
        data->sendnormaldata(t.pays, *pays);
        data->sendnormaldata(t.gives, *gives);
    }
    open();
}

// Works as a toggle: a call during a hold ends it. Nothing is traded here; the first trade comes
// from update 0.5 s later.
void exshop::openlvlup(int xo) {
    if (lvlupspambool) {
        closelvlup();
        return;
    }
    indexo = xo;
    lvlupspam = kFirstRepeat;
    lvlupspambool = true;
}

void exshop::closelvlup() {
    // indexo outlives the hold, so it still names the row whose release keys need saving.
    const trade* t = indexo >= 0 && indexo <= kMedals ? tradeat(exchanges, indexo) : nullptr;
    database::group together(data.get());
    if (t && inv && data)
        for (const std::string& key : t->release)
            if (const int* c = walletcounter(*inv, key)) data->sendnormaldata(key, *c);
    lvlupspambool = false;
}

void exshop::decidor() {
    if (indexo == kMedals) buymedals();
    else if (indexo >= 0 && indexo < kMedals) exchange(indexo);
}

void exshop::update(float dt) {
    if (lvlupspambool && lvlupspam > 0) lvlupspam -= dt;
    if (lvlupspambool && lvlupspam <= 0) {
        // The timer is set afresh, not topped up, so a slow frame makes one trade and not several:
        // 0.05 left with a dt of 0.2 still trades once.
        lvlupspam = kRepeat;
        decidor();
    }
}

}  // namespace gm

// The character choice, the first name, the tutorial's start and end, and renames.
#include <algorithm>
#include <cctype>

#include "core/checko.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/playertext.h"
#include "core/screentexts.h"
#include "platform/engine.h"
#include "platform/labeltext.h"

namespace gm {

namespace {

constexpr int kChoices = 5;
constexpr int kFirstKind = 10;    // the B-grade kinds 10 to 14

// An empty name counts as blank too, because all_of is true for an empty range. The parameter is
// unsigned char since isspace is undefined for negative values, which bytes of non-ASCII text can
// be.
bool blank(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Gives null past the end of the list, so a scene with fewer icons, labels or bars than expected
// just leaves those out.
template <class T>
T* at(const std::vector<Ref<T>>& v, size_t i) {
    return i < v.size() ? v[i].get() : nullptr;
}

}  // namespace

// Packs a date into one number that sorts by time: 15 March 2024 gives 1000000 + 240000 + 300 + 15
// = 1240315. The leading million keeps seven digits for the years 2000 to 2099.
int herochoice::datecode(int year, int month, int day) {
    return 1000000 + (year - 2000) * 10000 + month * 100 + day;
}

// Choice 2 shows only obs[2] and puts kind 12 into savchar. Nothing is granted yet: choosing again
// replaces the kind, and changename hands the last one to addfirsthero.
void herochoice::choosechar(int q) {
    if (q < 0 || q >= kChoices) return;
    for (size_t i = 0; i < obs.size(); ++i) show(obs[i], static_cast<int>(i) == q);
    const int k = kFirstKind + q;
    savchar = k;

    if (!cardof) return;
    const herocard card = cardof(k);
    for (size_t s = 0; s < 3; ++s)
        if (Image* icon = at(skills, s))
            if (card.icons[s]) icon->sprite = *card.icons[s];
    if (card.skills)
        for (size_t s = 0; s < 3; ++s)
            if (Label* l = at(showksills, s)) l->setText((*card.skills)[s]);
    if (!card.known) return;
    const herocard::stats& t = *card.known;
    if (shownama) shownama->setText(t.name);
    // Each bar is the stat's share of a fixed full value, so 350 health fills half. The order here
    // must match the order of the bars in skills12.
    const float fills[4] = {t.health / 700, t.attack / 150, t.defence / 150, t.speed / 200};
    for (size_t s = 0; s < 4; ++s)
        if (Image* bar = at(skills12, s)) bar->setFill(fills[s]);
}

// Checks the typed name, then sends it; the hero, the label and the tutorial state change only in
// the reply. Until that arrives namepending_ turns further presses away, here and in changename2,
// so two name writes from these panels never overlap.
void herochoice::changename() {
    if (namepending_) return;
    const std::string name = input ? input->text() : std::string();
    if (blank(name)) {
        message(text(1189));
        return;
    }
    if (hasControls(name)) {
        message(screentext(engine().data(), playertext::kControlsRefused));
        return;
    }
    namepending_ = true;
    // The name is captured by value because the input field may hold other text by the time the
    // reply comes.
    playerref().child("forshow").child("name").set(Json(name), safe([this, name](const DbResult& r) {
        namepending_ = false;
        // Unconfirmed: nothing happened, the same panel can send the name again.
        if (!r.completed()) return;
        writedeviceid();
        if (addfirsthero) addfirsthero(savchar);
        playername = name;
        shownamelabel();
        show(nameob, false);
        show(tos);
        // The state goes to 1 here, 2 in startut and 3 in finishtuts; levelup posts its tutorial
        // notice while it is 2 or less.
        tutorailstate = 1;
        save("tutorailstate", tutorailstate);
    }));
}

void herochoice::startut() {
    if (mainad) mainad->resume();
    setpic(engine().random().rangeInclusive(0, 14));
    // These amounts are set, not added, and stay in memory here. finishtuts later adds its reward
    // to what is left of them and saves the totals.
    if (wallet* w = money()) {
        w->book1 = 1;
        w->gold = 40;
        w->upform = 3;
    }
    tutorailstate = 2;
    save("tutorailstate", tutorailstate);
    show(tut);
    show(maintuts, false);
    show(idles);
}

void herochoice::finishtuts() {
    tutorailstate = 3;
    save("tutorailstate", tutorailstate);
    if (rew) rew->play();
    if (wallet* held = money()) {
        wallet& w = *held;
        w.diamonds += 4000;
        w.gold += 10000;
        w.upform += 5;
        w.upstar += 25;
        w.benergy += 50;
        w.book1 += 20;
        w.book2 += 10;
        save("benergy", w.benergy);
        save("diamonds", w.diamonds);
        save("gold", w.gold);
        save("upform", w.upform);
        save("upstar", w.upstar);
        save("book1", w.book1);
        save("book2", w.book2);
    }
    save("stage", idlestage ? idlestage() : 0);
    const UtcTime now = engine().clock().now();
    save("datecreated", datecode(now.year, now.month, now.day));
    if (savetutorialhero) savetutorialhero();
}

// The first rename is free: freechance 0 passes the price check and turns to 1 on success. From
// then on a rename needs kRenamePrice, paid in opgold, which is what the local `gold` holds.
void herochoice::changename2() {
    if (namepending_) return;
    const int gold = money() ? money()->opgold : 0;
    if (gold < kRenamePrice && freechance != 0) {
        message(text(1073), "check");
        return;
    }
    const std::string name = input2 ? input2->text() : std::string();
    if (blank(name)) {
        message(text(1189));
        return;
    }
    if (hasControls(name)) {
        message(screentext(engine().data(), playertext::kControlsRefused));
        return;
    }
    namepending_ = true;
    playerref().child("forshow").child("name").set(Json(name), safe([this, name](const DbResult& r) {
        // Cleared before the result is looked at; otherwise one failed request would block
        // renaming for good.
        namepending_ = false;
        if (!r.completed()) return;   // nothing charged
        if (freechance == 1) {
            // The price is taken from the wallet as it stands when the reply arrives, not from the
            // amount read before sending, so changes made in between are kept.
            if (wallet* w = money()) {
                w->opgold -= kRenamePrice;
                save("opgold", w->opgold);
            }
        } else {
            show(freechanceob, false);
            show(paydias);
            freechance = 1;
            save("freechance", freechance);
        }
        playername = name;
        show(namechange, false);
        shownamelabel();
        if (!allshows.empty() && allshows[0]) allshows[0]->setPlayerText(name);
        if (checko) checko->sendnewname(name);
        message(text(1190));
    }));
}

}  // namespace gm

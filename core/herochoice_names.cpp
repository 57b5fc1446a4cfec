// The character choice, the first name, the tutorial's start and end, and renames.
#include <algorithm>
#include <cctype>

#include "battle/battlesys.h"
#include "core/checko.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/playertext.h"
#include "gear/inventory.h"
#include "gear/skillsdisc.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/labeltext.h"

namespace gm {

namespace {

constexpr int kChoices = 5;
constexpr int kFirstKind = 10;    // the B-grade kinds 10 to 14

bool blank(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

template <class T>
T* at(const std::vector<Ref<T>>& v, size_t i) {
    return i < v.size() ? v[i].get() : nullptr;
}

const std::string* sprite(const std::vector<std::string>& v, int kind) {
    return kind >= 0 && kind < static_cast<int>(v.size()) ? &v[static_cast<size_t>(kind)] : nullptr;
}

}  // namespace

int herochoice::datecode(int year, int month, int day) {
    return 1000000 + (year - 2000) * 10000 + month * 100 + day;
}

void herochoice::choosechar(int q) {
    if (q < 0 || q >= kChoices) return;
    for (size_t i = 0; i < obs.size(); ++i) show(obs[i], static_cast<int>(i) == q);
    const int k = kFirstKind + q;
    savchar = k;

    if (mainhero) {
        const std::vector<std::string>* sets[3] = {&mainhero->skills1, &mainhero->skills2, &mainhero->skills3};
        for (size_t s = 0; s < 3; ++s)
            if (Image* icon = at(skills, s))
                if (const std::string* name = sprite(*sets[s], k)) icon->sprite = *name;
    }
    if (skillsdisc) {
        const std::string texts[3] = {skillsdisc->skill1(k), skillsdisc->skill2(k), skillsdisc->skill3(k)};
        for (size_t s = 0; s < 3; ++s)
            if (Label* l = at(showksills, s)) l->setText(texts[s]);
    }
    const hero* t = bm ? bm->gettemplate(k) : nullptr;
    if (!t) return;
    if (shownama) shownama->setText(t->heroname);
    const float fills[4] = {t->maxhealth / 700, t->dmg / 150, t->defence / 150, t->speed / 200};
    for (size_t s = 0; s < 4; ++s)
        if (Image* bar = at(skills12, s)) bar->setFill(fills[s]);
}

void herochoice::changename() {
    if (namepending_) return;
    const std::string name = input ? input->text() : std::string();
    if (blank(name)) {
        message(text(1189));
        return;
    }
    if (hasControls(name)) {
        message(playertext::kControlsRefused);
        return;
    }
    namepending_ = true;
    playerref().child("forshow").child("name").set(Json(name), safe([this, name](const DbResult& r) {
        namepending_ = false;
        // Unconfirmed: nothing happened, the same panel can send the name again.
        if (!r.completed()) return;
        writedeviceid();
        int slot = -1;
        if (heroinv) {
            const auto& kinds = heroinv->heroesindex;
            const auto free = std::find_if(kinds.begin(), kinds.end(), [](int k) { return k < 0; });
            if (free != kinds.end()) slot = static_cast<int>(free - kinds.begin());
            heroinv->addhero(savchar);
        }
        if (slot >= 0 && data) {
            const size_t s = static_cast<size_t>(slot);
            const std::string key = std::to_string(slot);
            data->sendherodata(key, "heroeslvl", 1);
            data->sendherodata(key, "heroesindex", savchar);
            data->sendherodata(key, "eq1", heroinv->eq1[s]);
            data->sendherodata(key, "eq2", heroinv->eq2[s]);
            data->sendherodata(key, "eq3", heroinv->eq3[s]);
            data->sendherodata(key, "eq4", heroinv->eq4[s]);
        }
        playername = name;
        shownamelabel();
        show(nameob, false);
        show(tos);
        tutorailstate = 1;
        save("tutorailstate", tutorailstate);
    }));
}

void herochoice::startut() {
    if (mainad) mainad->resume();
    setpic(engine().random().rangeInclusive(0, 14));
    if (inventory) {
        inventory->book1 = 1;
        inventory->gold = 40;
        inventory->upform = 3;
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
    if (inventory) {
        gm::inventory& w = *inventory;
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
    save("stage", idlebattle ? idlebattle->stage : 0);
    const UtcTime now = engine().clock().now();
    save("datecreated", datecode(now.year, now.month, now.day));
    if (heroinv && data) {
        // The hero of the tutorial: the roster does not upload heroes before its end.
        const gm::heroinv& r = *heroinv;
        const size_t s = 1;
        data->sendherodata("1", "heroesform", r.heroesform[s]);
        data->sendherodata("1", "heroeslvl", r.heroeslvl[s]);
        data->sendherodata("1", "heroesindex", r.heroesindex[s]);
        data->sendherodata("1", "eq1", r.eq1[s]);
        data->sendherodata("1", "eq2", r.eq2[s]);
        data->sendherodata("1", "eq3", r.eq3[s]);
        data->sendherodata("1", "eq4", r.eq4[s]);
    }
    if (heroinv) heroinv->gods();
}

void herochoice::changename2() {
    if (namepending_) return;
    const int gold = inventory ? inventory->opgold : 0;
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
        message(playertext::kControlsRefused);
        return;
    }
    namepending_ = true;
    playerref().child("forshow").child("name").set(Json(name), safe([this, name](const DbResult& r) {
        namepending_ = false;
        if (!r.completed()) return;   // nothing charged
        if (freechance == 1) {
            if (inventory) {
                inventory->opgold -= kRenamePrice;
                save("opgold", inventory->opgold);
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

/*
 * Offers five mercenaries and keeps track of the one taken. start writes the texts and stands the
 * offers up, hiref trades a chance for a hero, saver redraws the panel from the current choice,
 * and endhire clears that choice. They share choosenone, which is an offer's position from 0 to 4
 * and not a hero id: the hero kind is base for the account level plus that position.
 */
#include "modes/idle/hiring.h"

#include <array>

#include "battle/battlesys.h"
#include "battle/hero.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"

namespace gm {

namespace {

struct textrow {
    const char* en;
    const char* tr;
};
// gettext finds a row by its number, so rows must keep their places; the empty row 1 holds the
// later ones at theirs.
constexpr std::array<textrow, 6> kTexts = {{
    {"HIRE ", "KİRALIK"},
    {"", ""},
    {"HIRING MERCENARY", "PARALI ASKER KİRALAMAK"},
    {"Here you can hire powerful heroes to help you in your next battle, you get 3 hire chances daily and you can "
     "hire each hero once only. Hired heroes will be placed in the first empty spot in your line-up. Hiring is "
     "available in all PVE modes where you use your entire team to fight.",
     "Burada, bir sonraki savaşınızda size yardımcı olması için güçlü kahramanlar kiralayabilirsiniz, günde 3 "
     "kiralama şansınız olur ve her kahramanı yalnızca bir kez kiralayabilirsiniz. Kiralık kahramanlar "
     "dizilişinizdeki ilk boş yere yerleştirilecektir. İşe alınabilir. tüm ekibinizi savaşmak için kullandığınız "
     "tüm PVE modlarında."},
    {"Out of hiring chances today", "Bugün işe alma şansı dışında"},
    {"You already hired a hero", "Zaten bir kahraman kiraladınız"},
}};

}  // namespace

// Grades start five kinds apart, matching kOffers, so they don't overlap: level 39 is offered
// kinds 10 to 14, level 40 kinds 15 to 19, and level 250 and up kinds 35 to 39.
int hiring::base(float level) {
    if (level < 40) return 10;
    if (level < 80) return 15;
    if (level < 120) return 20;
    if (level < 160) return 25;
    if (level < 250) return 30;
    return 35;
}

// Language 0, also assumed when local is not set, reads English and 3 reads Turkish; another
// language or a row out of range gives an empty string.
std::string hiring::gettext(int n) const {
    const int lang = local ? local->i(7) : 0;
    if (n < 0 || n >= static_cast<int>(kTexts.size()) || (lang != 0 && lang != 3)) return {};
    return lang == 3 ? kTexts[static_cast<size_t>(n)].tr : kTexts[static_cast<size_t>(n)].en;
}

void hiring::labels() {
    for (const Ref<Label>& l : showhiringchance)
        if (l) l->setText(gettext(0) + std::to_string(hiringchance) + "/3");
}

void hiring::portrait() {
    if (choosenone < 0 || !heroc) return;
    const int kind = base(heroc->level) + choosenone;
    if (tenthpic && kind < static_cast<int>(heroc->pics3.size())) tenthpic->sprite = heroc->pics3[static_cast<size_t>(kind)];
    show(ObjRef(tenthpic ? &tenthpic->object() : nullptr));
    show(hirez, false);
}

void hiring::start() {
    if (title) title->setText(gettext(2));
    if (help) help->setText(gettext(3));
    labels();
    const int b = base(heroc ? heroc->level : 0);
    for (int i = 0; i < kOffers; ++i) {
        const hero* t = bm ? bm->gettemplate(b + i) : nullptr;
        if (!t) continue;
        if (static_cast<size_t>(i) < shownames.size() && shownames[static_cast<size_t>(i)])
            shownames[static_cast<size_t>(i)]->setText(t->heroname);
        if (static_cast<size_t>(i) >= parents.size() || !parents[static_cast<size_t>(i)] || t->anis().size() < 3 || !t->anis()[2])
            continue;
        Object& m = scene().instantiate(*t->anis()[2], parents[static_cast<size_t>(i)].get());
        m.position = {};
        m.setActive(true);
    }
}

void hiring::hiref(int x) {
    if (x < 0 || x >= kOffers) return;
    // The current mercenary is tested first, so a player with one hired and no chances left reads
    // the "already hired" text. Either refusal returns before anything changes.
    if (choosenone != -1) return showmessage(error, gettext(5));
    if (hiringchance <= 0) return showmessage(error, gettext(4));
    --hiringchance;
    choosenone = x;
    portrait();
    if (data) {
        database::group together(data.get());   // the mercenary and the chance it took
        data->sendnormaldata("choosenone", choosenone);
        data->sendnormaldata("hiringchance", hiringchance);
    }
    labels();
}

void hiring::saver() {
    if (hiretxt) hiretxt->setText(gettext(0));
    portrait();
}

void hiring::endhire() {
    if (choosenone < 0) return;
    show(ObjRef(tenthpic ? &tenthpic->object() : nullptr), false);
    show(hirez);
    choosenone = -1;
    // The freed choice is stored as -1, which lets hiref accept a new one; the chance spent is not
    // given back.
    if (data) data->sendnormaldata("choosenone", choosenone);
}

}  // namespace gm

// Level-up (tap and hold), upstar and transcend of the slot selected on the hero screen.
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "gear/runes.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"
#include "heroes/smhero.h"

namespace gm {

namespace {

// Delay between the start of the transcend effect and the appearance of the new model; banz is
// shown for that time.
constexpr double kPolzoDelay = 0.58;

Animator* animatorof(const ObjRef& model) { return model ? model->getInChildren<Animator>() : nullptr; }

}  // namespace

void mainhero::save(const char* key, int value) {
    if (data) data->sendnormaldata(key, value);
}

// Writes to whichever slot is selected at the moment of the call. A held level-up saves only at
// its end, which is why choosehero refuses to switch heroes during a hold.
void mainhero::saveslot(const char* key, int value) {
    if (data) data->sendherodata(std::to_string(heroindex), key, value);
}

// The template is defined in this source file, so code in other source files cannot instantiate it
// from the header alone.
template <class N>
void mainhero::notice(const N& n) {
    if (data) data->notices.post(n);
}

// --- level-up ---

void mainhero::openlvlup() {
    // The count restarts only with a new hold; a second press during a running hold keeps the
    // steps already counted, which still have to be saved.
    if (!lvlup.held()) lvlupsteps_ = 0;
    lvlup.press();
}

void mainhero::closelvlup() { endhold(); }

void mainhero::update(float dt) {
    if (lvlup.tick(dt)) levelup();
}

void mainhero::onDestroy() { endhold(); }

// Ends a hold and saves its result once: five steps give one power calculation, one level write
// and one gold write. levelup calls it too, at the cap, when gold runs out and at each multiple of
// 50. The release that follows then finds no hold and returns.
void mainhero::endhold() {
    if (!lvlup.held()) return;
    // A press that ended before its first repeat changed nothing and writes nothing.
    const bool changed = lvlupsteps_ > 0;
    lvlupsteps_ = 0;
    if (changed && power) power->calcpower();
    lvlup.end();
    if (!changed || !hasslot() || !inv) return;
    saveslot("heroeslvl", heroinv->heroeslvl[static_cast<size_t>(heroindex)]);
    save("gold", inv->gold);
}

// One level, whether from a tap or from a repeat of the hold. A tap is saved at once, while steps
// within a hold are left to endhold.
void mainhero::levelup() {
    if (!hasslot() || !inv) return;
    const size_t s = static_cast<size_t>(heroindex);
    int& lvl = heroinv->heroeslvl[s];
    const int ct = getcosttier(kind()), max = getmax();
    // At account level 35 the cap is 200, so a hero at level 200 stops here. Below level 50 the
    // cap is not applied.
    if (lvl >= max && lvl >= 50) {
        endhold();
        return;
    }
    // Kind 22 has cost tier 3 and level 120 has rank 3, so the step costs 3 * 3 * 40 = 360 gold.
    const int cost = ct * calcrank(lvl) * 40;
    // Ending the hold before showing the error saves the levels gained so far.
    if (inv->gold < cost) {
        endhold();
        showerror(1197);
        return;
    }
    if (tutorialover()) notice(HeroLevelled{});
    // A running attack is left to finish, so quick repeats of the hold do not keep restarting it.
    if (Animator* a = animatorof(tempob))
        if ((a->normalizedTime() >= 1 && !a->inTransition()) || a->state() == "idle") a->play("attack");
    inv->gold -= cost;
    ++lvl;
    setres(0, inv->gold);
    // Must be counted before the multiple-of-50 case below, whose endhold writes nothing when the
    // count is 0.
    if (lvlup.held()) ++lvlupsteps_;
    // During the tutorial nothing is saved and the button stays: the tutorial's end saves.
    if (tutorialover()) {
        if (!lvlup.held()) {
            if (power) power->calcpower();
            saveslot("heroeslvl", lvl);
            save("gold", inv->gold);
        }
        // Level-ups stop at each multiple of 50 and an upstar takes the hero across. Going from 99
        // to 100 ends the hold and swaps the level-up button for the upstar button, or for none if
        // 100 is the cap.
        if (lvl % 50 == 0) {
            endhold();
            showbutton(0, false);
            if (lvl < max)
                showupstar(lvl, ct);
            else
                showbutton(1, false);
        }
    }
    heroinv->updattxt(heroindex);
    // lvl refers to the roster entry and is already raised, so this is the price of the next step.
    setlabel(7, text(1198) + std::to_string(ct * calcrank(lvl) * 40));
    setlabel(1, text(1006) + std::to_string(lvl));
    polz();
    if (lvlupaud) lvlupaud->play();
}

// --- upstar ---

void mainhero::upstarhero() {
    if (!hasslot() || !inv) return;
    const size_t s = static_cast<size_t>(heroindex);
    int& lvl = heroinv->heroeslvl[s];
    const int k = kind(), ct = getcosttier(k), max = getmax();
    if (lvl >= max && lvl > 50) return;
    // Kind 22 at level 100 has tier 3 and rank 2, so it pays 3 * 2 * 2 = 12. The price is worked
    // out before the level rises, because 101 is already rank 3.
    const int cost = ct * calcrank(lvl) * 2;
    if (inv->upstar < cost) {
        showerror(1196);
        return;
    }
    if (tutorialover()) notice(HeroUpstarred{});
    if (Animator* a = animatorof(tempob)) {
        a->rebind();
        a->play("attack");
    }
    inv->upstar -= cost;
    setres(1, inv->upstar);
    if (upstaraud) upstaraud->play();
    if (upstar && upstarparent) {
        Object& fx = scene().instantiate(*upstar, upstarparent.get());
        fx.position = {};
        fx.setActive(true);
        if (Particles* p = fx.getInChildren<Particles>()) p->play();
        scene().destroy(&fx, upstarstay);
    }
    ++lvl;
    saveslot("heroeslvl", lvl);   // during the tutorial too
    setlabel(2, text(1005) + std::to_string(calcrank(lvl)));
    setlabel(1, text(1006) + std::to_string(lvl));
    polz();
    save("upstar", inv->upstar);
    if (power) power->calcpower();
    heroinv->updattxt(heroindex);
    showskills(k);
    // The level has just passed a multiple of 50, so ordinary level-ups return, unless the cap is
    // reached.
    if (lvl < max && lvl % 50 != 0) showlevelup(lvl, ct);
    showbutton(1, false);
    // Ranks 3 and 7 start at levels 101 and 301, where the two runes open.
    const int rank = calcrank(lvl);
    if ((rank == 3 || rank == 7) && runes) runes->showui(heroindex);
}

// --- transcend ---

void mainhero::transcendhero() {
    if (!hasslot() || !inv) return;
    const size_t s = static_cast<size_t>(heroindex);
    int& form = heroinv->heroesform[s];
    const int k = kind(), ct = getcosttier(k);
    if (form > 1) return;
    // With cost tier 3 the first transcend costs 3 and the second 6; from form 2 on there is none.
    const int cost = ct * (form + 1);
    if (inv->upform < cost) {
        showerror(1195);
        return;
    }
    if (tutorialover()) notice(HeroTranscended{});
    inv->upform -= cost;
    ++form;
    // During the tutorial the form stays in memory only; savetutorialhero writes it for slot 1.
    if (tutorialover()) saveslot("heroesform", form);
    setres(2, inv->upform);
    if (upform) {
        upform->setActive(true);
        if (Particles* p = upform->getInChildren<Particles>()) p->play();
    }
    if (upformaud) upformaud->play();

    // The lineup cell of this hero takes the picture of its new form.
    if (lineup && heroc) {
        for (size_t i = 0; i < lineup->lineupindex.size(); ++i) {
            if (lineup->lineupindex[i] != heroindex) continue;
            smhero* cell = i < lineup->sm.size() ? lineup->sm[i].get() : nullptr;
            // form is already the new one, so 1 takes pics and 2 takes pics3, the same choice that
            // lineup::draw makes.
            const std::vector<std::string>& set = form == 1 ? heroc->pics : heroc->pics3;
            if (cell && cell->parts().pic && k >= 0 && k < static_cast<int>(set.size()))
                cell->parts().pic->sprite = set[static_cast<size_t>(k)];
            // equip keeps a hero on one position at most, so the first match is enough.
            break;
        }
    }

    setlabel(2, text(1005) + std::to_string(calcrank(heroinv->heroeslvl[s])));
    if (tempob) scene().destroy(tempob.get());
    tempob.reset();
    show(banz);
    invoke("polzo", kPolzoDelay, [this] { polzo(); });
    heroinv->updtpic(heroindex);
    save("upform", inv->upform);   // during the tutorial too
    showformbuttons(form, ct, k);
    if (form > 0 && !lockedskills.empty()) show(lockedskills[0], false);
    if (form == 2 && lockedskills.size() > 1) show(lockedskills[1], false);
}

// showmodel reads the selection afresh, so if another hero was chosen during the delay, that
// hero's model is built. It removes any model already standing, so there are never two.
void mainhero::polzo() {
    show(banz, false);
    showmodel();
}

}  // namespace gm

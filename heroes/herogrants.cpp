// The heroes that arrive already raised: the tutorial gift, the partner and the update packs.
#include <algorithm>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "heroes/heroinv.h"
#include "heroes/lineup.h"
#include "heroes/mainhero.h"
#include "heroes/power.h"

namespace gm {

namespace {

constexpr int lineupmax = 6;   // heroes a lineup holds at most
constexpr const char* partnertaken = "Partner hero already chosen";

}  // namespace

void heroinv::gods() { grant({13, 150, 50, 50, 1, 4, false}); }

void heroinv::choosep(int p) {
    static constexpr int kinds[] = {5, 8, 7};
    if (p < 0 || p > 2) return;
    // Paid once: a second tap or a second offer of the panel grants nothing.
    if (heroc && heroc->partnerch != 0) {
        if (main) showmessage(main->error, partnertaken);
        return;
    }
    grant({kinds[p], 150, 80, 0, 1, 1, true});
}

void heroinv::packmadness() { grant({21, 300, 100, 150, 1, -1, false}); }
void heroinv::packmadness1() { grant({27, 400, 150, 200, 1, -1, false}); }
void heroinv::packmadness2() { grant({33, 600, 200, 250, 1, -1, false}); }
void heroinv::packmadness3() { grant({35, 1000, 400, 300, 1, -1, false}); }

void heroinv::grant(const fixedgrant& g) {
    if (getcount() >= slots) {
        if (main) showmessage(main->error, yget ? yget->gettext(1071) : std::string());
        return;
    }
    const int slot = freeslot();
    if (slot < 0) return;
    const size_t s = static_cast<size_t>(slot);
    heroeslvl[s] = g.level;
    heroesindex[s] = g.kind;
    eq1[s] = eq2[s] = eq3[s] = eq4[s] = g.items;
    heroesform[s] = g.form;
    if (g.rune > 0) herorunes1[s] = g.rune;

    if (data) {
        const std::string key = std::to_string(slot);
        if (g.rune > 0) data->sendherodata(key, "herorunes1", herorunes1[s]);
        data->sendherodata(key, "heroesform", heroesform[s]);
        data->sendherodata(key, "heroeslvl", heroeslvl[s]);
        data->sendherodata(key, "heroesindex", heroesindex[s]);
        data->sendherodata(key, "eq1", eq1[s]);
        data->sendherodata(key, "eq2", eq2[s]);
        data->sendherodata(key, "eq3", eq3[s]);
        data->sendherodata(key, "eq4", eq4[s]);
    }

    if (g.position >= 0 && lineup) {
        const bool fielded = place(lineup->lineupindex, g.position, slot, "lineupindex");
        place(lineup->lineupdefense, g.position, slot, "lineupdefense");
        // The hub shows the attack lineup's power.
        if (fielded && lineup->power) lineup->power->calcpower();
    }

    if (g.partner && heroc) {
        heroc->partnerch = 1;
        if (data) data->sendnormaldata("partnerch", 1);
    }
    setui();
}

// Takes position p of a lineup when it is free and the lineup is not full; otherwise the
// hero stays out of that lineup. Whether it took the position.
bool heroinv::place(std::vector<int>& positions, int p, int slot, const char* key) {
    const size_t at = static_cast<size_t>(p);
    if (at >= positions.size() || positions[at] >= 0) return false;
    if (std::count_if(positions.begin(), positions.end(), [](int x) { return x >= 0; }) >= lineupmax) return false;
    positions[at] = slot;
    lineup->setz();
    if (data) data->sendlvl(key + std::to_string(p), slot);
    return true;
}

}  // namespace gm

#pragma once
// The roster: 50 hero slots held as parallel arrays indexed by slot number. A slot whose
// `heroesindex` is negative is empty; the arrays start with the no-hero values.
#include <array>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class database;
class herochoice;
class mainhero;
class lineup;
class smhero;
class ygettconstant;

class heroinv : public Comp<heroinv> {
public:
    static constexpr int slots = 50;
    using slotints = std::array<int, slots>;

    heroinv();

    // Grade tier 1..8 of a hero kind (D .. U and X); kinds outside the grades give 1.
    static int getier(int kind);
    // The grade letter of a hero kind: D .. SSS, U or X.
    static std::string gradeletter(int kind);

    slotints heroesindex;                  // hero kind, -1 for an empty slot
    slotints heroeslvl{};
    slotints heroesform{};
    slotints eq1{}, eq2{}, eq3{}, eq4{};   // item levels: health, attack, defence, speed
    slotints herorunes1{}, herorunes2{};   // 0 = rune not unlocked
    slotints tskill1{}, tskill2{}, tskill3{}, tskill4{}, tskill5{}, tskill6{}, tskill7{};
    slotints voidf;                        // void artifact kind, -1 for none
    // Empty slots whose heroes are already stored but not yet shown (a summon's reveal):
    // no other grant may take them, and getcount() counts them.
    std::array<bool, slots> reserved{};

    // A stored slot as the load carries it: 18 integers, position 7 unused.
    static constexpr int recordsize = 18;
    using slotrecord = std::array<int, recordsize>;

    Ref<database> data;
    Ref<herochoice> heroc;               // tutorial state and the hero picture sets
    Ref<mainhero> main;
    Ref<gm::lineup> lineup;
    Ref<ygettconstant> yget;
    ObjRef heroparent;                   // the grid cells sit under it
    std::vector<Ref<smhero>> heroes;     // the cells, bound by init
    std::vector<std::string> herobgs;    // grade backgrounds, entry tier - 1

    // Binds the grid cells under `heroparent`, hidden ones included, in scene order.
    void init();
    // Slots taken: those holding a hero and those reserved for one.
    int getcount() const;
    bool isempty() const;
    // The first slot neither holding a hero nor reserved; -1 when none.
    int freeslot() const;
    // Reserves the first free slot for a hero shown later; -1 when none.
    int reserve();
    void release(int slot);
    // Puts a hero of `kind` into the first free slot; callers check getcount() first.
    void addhero(int kind);
    // A new hero of `kind` in `slot`, in memory only (its writes went out before); ends
    // the slot's reservation.
    void placehero(int slot, int kind);
    // Writes slot `slot` as a new hero of `kind` has it (after the tutorial only: before
    // its end the tutorial writes its heroes itself).
    void savenewhero(int slot, int kind);
    // Copies a stored slot into the arrays at `slot`; checks and writes nothing.
    void addherofull(const slotrecord& record, int slot);
    // Redraws and reorders the whole grid and sets the count text.
    void setui();
    void updtpic(int slot);
    void updattxt(int slot);

    // In-lineup markers of the grid cells; a slot without a cell does nothing.
    void equipped(int slot);
    void notequipped(int slot);
    // Every hero's marker against the attack / the defence positions.
    void backtoattack();
    void gotodefense();

    // Fixed grants: a raised hero into the first free slot, written at once whatever the
    // tutorial state. The tutorial gift and the partner also take a lineup position.
    void gods();
    void choosep(int p);
    void packmadness();
    void packmadness1();
    void packmadness2();
    void packmadness3();

private:
    struct fixedgrant {
        int kind, level, items, rune, form;   // rune 0: left as the slot holds it
        int position;                         // -1: no lineup position
        bool partner;
    };
    void grant(const fixedgrant& g);
    bool place(std::vector<int>& positions, int p, int slot, const char* key);

    std::string lvtext() const;   // text 1006
    void settexts(int slot);
    void order();
    smhero* cell(int slot) const;
    void markagainst(const std::vector<int>& positions);
};

}  // namespace gm

#pragma once
// The roster: 50 hero slots held as parallel arrays indexed by slot number. A slot whose
// `heroesindex` is negative is empty; the arrays start with the no-hero values.
#include <array>

#include "platform/scene.h"

namespace gm {

class heroinv : public Comp<heroinv> {
public:
    static constexpr int slots = 50;
    using slotints = std::array<int, slots>;

    heroinv();

    // Grade tier 1..8 of a hero kind (D .. U and X); kinds outside the grades give 1.
    static int getier(int kind);

    slotints heroesindex;                  // hero kind, -1 for an empty slot
    slotints heroeslvl{};
    slotints heroesform{};
    slotints eq1{}, eq2{}, eq3{}, eq4{};   // item levels: health, attack, defence, speed
    slotints herorunes1{}, herorunes2{};   // 0 = rune not unlocked
    slotints tskill1{}, tskill2{}, tskill3{}, tskill4{}, tskill5{}, tskill6{}, tskill7{};
    slotints voidf;                        // void artifact kind, -1 for none
};

}  // namespace gm

#pragma once
// The events panel: super sign-in, super packs, hero-collection goals, its advertisement.
#include <vector>

#include "platform/scene.h"

namespace gm {

class newevents : public Comp<newevents> {
public:
    int roulads = 0;          // panel advertisements left today
    int superclaimedz = 0;    // today's super sign-in claimed
    int supersignin = 0;      // super sign-in day reached
    int keys = 0;             // event keys held
    std::vector<int> superpacks = std::vector<int>(7, 0);   // player keys superpacks<i>
    std::vector<int> collect = std::vector<int>(14, 0);     // player keys collect<i>

    // Built with the events panel.
    void open() {}
    void updtad() {}
    void updtcollz() {}
    // Marks the hero-collection goals the roster now meets.
    void checkheroes() {}
};

}  // namespace gm

#pragma once
// The key-chest page and its mad-mission tiers.
#include <vector>

#include "platform/scene.h"

namespace gm {

class database;

class chestcap : public Comp<chestcap> {
public:
    int madmissionindex = 0;
    std::vector<int> chests = std::vector<int>(35, 0);          // player keys chests<i>
    std::vector<int> madmissiontiers = std::vector<int>(7, 0);  // player keys madmissiontiers<i>

    Ref<database> data;
    std::vector<ObjRef> notf;   // the page's red dots

    // Sets up the page from the loaded values; built with the page.
    void showui() {}
    // A mode's step on mad-mission tier `tier` (3 lair, 4 world raid): the counter drops
    // while above 0 and turns claimable (-1) when it reaches 0.
    void updt(int tier);
};

}  // namespace gm

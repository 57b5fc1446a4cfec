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
    ObjRef notfi, notfi2;     // the key-chest red dots

    // Sets up the page from the loaded values; built with the page.
    void showui() {}
    // A mode's mad-mission step: counts tier `tier` down; reaching 0 makes it claimable (-1).
    void updt(int tier);
};

}  // namespace gm

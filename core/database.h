#pragma once
// The hub component: references to every feature component and the session record;
// loads the player's data after sign-in and carries every value write.
#include "platform/scene.h"

namespace gm {

class database : public Comp<database> {
public:
    // Starts the hub load for the signed-in player on the chosen server.
    void getdata();
};

}  // namespace gm

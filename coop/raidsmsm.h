#pragma once
// A tile of the hero-pick dialog. It routes its roster slot to the first open screen that
// asks for a hero: the awakening transfer, the lair room, the ascension tower, the
// inventory's magic-book switch, the one-hero army, else the world-raid room.
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class ascentower;
class awakenstuff;
class duels;
class inventory;
class klair;
class oneheroarmy;
class raidshow;
class worldbattle;

class raidsmsm : public Comp<raidsmsm> {
public:
    int index = 0;                      // the roster slot (0..49)
    Ref<Image> heropic, bg;
    Ref<Label> showlvl, showaeaken;
    ObjRef awakenz, asctob, invob;      // screens tested for being shown
    ObjRef oneheroob;                   // the one-hero army's screen
    Ref<gm::klair> klair;               // its screen is tested too
    Ref<oneheroarmy> onehero;
    Ref<worldbattle> world;
    Ref<gm::duels> duels;
    Ref<ascentower> asct;
    Ref<awakenstuff> awa;
    Ref<inventory> inv;
    Ref<raidshow> dialog;               // closed by a pick

    void sendas();
    // The duel control of the tile.
    void send();
};

}  // namespace gm

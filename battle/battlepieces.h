#pragma once
// Small pieces of the battle screen: the ally portraits, the boss health bar and the
// stun-proof marker modes put on their bosses.
#include <cstdint>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class hero;

// An ally portrait: a short press fires the unit's ultimate, a hold shows its text.
class heromini : public Comp<heromini> {
public:
    int index = 0;               // shows entry `index` of the controller's heroes
    Ref<battlesys> bm;
    Ref<Label> showmorale;       // skill bar value
    ObjRef showmorparent;        // frame, shown while the portrait is in use
    Ref<Label> showlvl;          // queued ultimates
    ObjRef breakhnadler;         // queued-ultimate badge
    ObjRef choosenone;           // ready mark
    ObjRef breakoob;             // defeated mark
    Ref<Image> pic;
    // What the two labels were last given by the battle screen, which rewrites them only
    // on a change.
    uint32_t morale = 0;         // skill bar bits
    bool moraleshown = false;
    int lvlshown = -1;

    void down();
    void up();
};

class bosshp : public Comp<bosshp> {
public:
    Ref<hero> boss;
    Ref<Animation> ani;          // the show animation; its object is the bar
    Ref<Image> fillz, fillz2;    // health and skill bar fills

    void setoz(const Ref<hero>& unit);
    void again();
    void update(float dt) override;
};

// A unit carrying this is never stunned at its turn start.
class stunimmu : public Comp<stunimmu> {
public:
    Ref<gm::hero> hero;
    void update(float dt) override;
};

}  // namespace gm

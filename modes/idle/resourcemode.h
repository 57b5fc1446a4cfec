#pragma once
// What the dungeon, the mines and the dark rift hold alike: the panel's energy label, error
// panel, repeat blocker and auto-repeat mark, the references their runs use, and the
// auto-repeat switch. The mines and the dark rift also share one entry row and one reward.
#include <string>

#include "battle/battlemode.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class herochoice;
class idlebattle;
class inventory;
class ygettconstant;

class resourcemode : public battlemode {
public:
    Ref<Label> showres;       // battle energy
    ObjRef error, ban, auto_;

    Ref<inventory> inv;
    Ref<database> data;
    Ref<battlesys> bm;
    Ref<herochoice> heroc;
    Ref<idlebattle> idle;
    Ref<ygettconstant> yget;

    // Auto-repeat off; a repeat waiting behind the blocker does not come.
    void cancel();
    void autoon();

    void quit(battlesys&) override { cancel(); }

protected:
    std::string text(int n) const;
    void save(const std::string& key, double value);
    void showenergy();
};

// A mode of one entry row (the day's chance, else battle energy) and one reward.
class singlerun : public resourcemode {
public:
    Ref<Label> rewamount;
    Ref<Image> rewframe, rewicon;
    Ref<Label> showchances;
    ObjRef battleob, battlenergy;

    // The repeat's first step.
    void next2();

protected:
    // The reward display: the amount, and frame and icon by their picture numbers.
    void showreward(int amount, int frame, int icon);
};

}  // namespace gm

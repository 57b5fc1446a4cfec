#pragma once
// The summon screen's help panel: browses the hero kinds of one grade group with their
// name, base stats, skill texts and icons, and the model in one of three forms. It stores
// nothing and changes no game state.
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class mainhero;
class skillsdisc;
class ygettconstant;

class sumhelp : public Comp<sumhelp> {
public:
    static constexpr int kFirstX = 40;   // the X group holds kinds 40..54
    static constexpr int kLastX = 54;

    Ref<battlesys> bm;                   // hero templates
    std::vector<Ref<Label>> showstats;   // 0 name, 1 health, 2 attack, 3 defence, 4 speed, 5-7 skills
    ObjRef tempob;                       // the model shown
    Ref<mainhero> main;                  // its skill icon lists
    std::vector<Ref<Image>> skillsicons;
    Ref<skillsdisc> skill;               // the skill texts
    int transstate = 0;                  // the form shown, 0..2
    ObjRef stand;                        // the model's parent
    Ref<Label> showtlvl;                 // the form label
    int savedindex = 0;                  // the kind shown
    int multiplier = 0;                  // the first kind of the group shown
    Ref<ygettconstant> yget;

    void multi(int m);
    void next();
    void back();
    void nextt();
    void choose();
};

}  // namespace gm

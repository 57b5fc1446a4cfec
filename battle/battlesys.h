#pragma once
// The battle screen controller. For now: the hero kind table and the auto and speed
// switches, which are kept in the local record.
#include <vector>

#include "battle/hero.h"
#include "platform/scene.h"

namespace gm {

class settings;

class battlesys : public Comp<battlesys> {
public:
    std::vector<Ref<hero>> herotemplates;   // entry k: the template of hero kind k
    ObjRef auto_;                           // the auto-battle indicator; auto is on while shown
    std::vector<ObjRef> spds;               // the three speed indicators; one is shown
    Ref<settings> set;

    void goz();
    void autoon();
    void autooff();
    void setspd();
};

}  // namespace gm

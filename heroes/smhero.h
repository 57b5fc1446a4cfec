#pragma once
// One cell of the roster grid.
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class mainhero;
class lineup;

class smhero : public Comp<smhero> {
public:
    int index = 0;            // the roster slot shown
    Ref<Image> pic, bg;       // hero picture, grade background
    Ref<Label> showlvl, showaeaken;
    ObjRef choosenone;        // selected marker
    ObjRef equipped;          // in-lineup marker
    ObjRef breakoob, breakhnadler;
    Ref<mainhero> main;
    ObjRef lineup;            // the lineup panel, shown while the lineup screen is open
    Ref<gm::lineup> lineupz;

    // A tap on the cell: picks the hero for a lineup position or opens it on the hero screen.
    void choose();
};

}  // namespace gm

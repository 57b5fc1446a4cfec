#pragma once
// One cell of the roster grid.
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class mainhero;
class lineup;

class smhero : public Comp<smhero> {
public:
    // The cell's child pieces. A roster cell makes them when first shown or looked into
    // (most slots stay empty), so they are read through parts(), which makes them first.
    struct pieces {
        Ref<Image> pic;                  // hero picture
        Ref<Label> showlvl, showaeaken;
        ObjRef choosenone;               // selected marker
        ObjRef equipped;                 // in-lineup marker
        ObjRef breakoob, breakhnadler;
    };
    pieces made;              // by the cell's builder only
    pieces& parts() {
        object().children();
        return made;
    }
    const pieces& parts() const {
        object().children();
        return made;
    }

    int index = 0;            // the roster slot shown
    Ref<Image> bg;            // grade background
    Ref<mainhero> main;
    ObjRef lineup;            // the lineup panel, shown while the lineup screen is open
    Ref<gm::lineup> lineupz;

    // A tap on the cell: picks the hero for a lineup position or opens it on the hero screen.
    void choose();
};

}  // namespace gm

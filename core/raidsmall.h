#pragma once
// A row of a list of rooms: the room's name, its member count and its join control. Other
// lists reuse it for a name, a score and a picture (the join control's image).
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class raidsmall : public Comp<raidsmall> {
public:
    Ref<Label> showroomname;
    Ref<Label> showmemcount;
    ObjRef join;              // carries an image

    // The join control's image; null without one.
    Image* picture() const { return join ? join->get<Image>() : nullptr; }
};

// A row `name` under `parent`: labels showroomname and showmemcount, and a child join with
// an image showing `sprite`.
raidsmall& buildraidsmall(Object& parent, const std::string& name, const std::string& sprite = {});

}  // namespace gm

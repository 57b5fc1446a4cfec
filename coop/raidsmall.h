#pragma once
// A row of a list of rooms: the host's name, the member count and a join control (or the
// full mark); its join control joins the room the row stands for. Other lists reuse it for
// a name, a score and a picture (the join control's image).
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class klair;
class worldbattle;

class raidsmall : public Comp<raidsmall> {
public:
    std::string uid;          // the room id: the host's user id
    Ref<Label> showroomname;
    Ref<Label> showmemcount;
    ObjRef join, max;         // joinable (it may carry an image) / full
    Ref<worldbattle> wb;
    Ref<gm::klair> klair;

    // The join control of a lair row, and of a world-raid row.
    void sendkl();
    void sendas();

    // The join control's image; null without one.
    Image* picture() const { return join ? join->get<Image>() : nullptr; }
};

// A picture row `name` under `parent`: labels showroomname and showmemcount, and a child
// join with an image showing `sprite`.
raidsmall& buildraidsmall(Object& parent, const std::string& name, const std::string& sprite = {});

}  // namespace gm

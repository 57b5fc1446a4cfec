#pragma once
// A row of a co-op room list: the host's name, the member count and a join control (or
// the full mark). Its join control joins the room the row stands for.
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class klair;
class worldbattle;

class raidsmall : public Comp<raidsmall> {
public:
    std::string uid;                  // the room id: the host's user id
    Ref<Label> showroomname, showmemcount;
    ObjRef join, max;                 // joinable / full
    Ref<worldbattle> wb;
    Ref<gm::klair> klair;

    // The join control of a lair row, and of a world-raid row.
    void sendkl();
    void sendas();
};

}  // namespace gm

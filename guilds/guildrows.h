#pragma once
// The rows of the guild screens: a directory row, a member row (own view and another
// guild's view) and a request row. Each list has 20 rows numbered 0..19.
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class guild;
class manageguild;
class globalchat;

// A directory row: a tap opens that guild's view.
class guildlist : public Comp<guildlist> {
public:
    Ref<Label> showname, showmemcount;
    int index = 0;
    Ref<gm::guild> guild;
    void chooseguild();
};

// A member row. Occupied while both `uid` and `uidk` are set.
class smallguild : public Comp<smallguild> {
public:
    Ref<Label> showname, showpower, showtime;
    std::string uid, uidk, server;
    ObjRef ldrob, viceob;
    Ref<Image> pic;
    int index = 0;
    Ref<manageguild> menu;           // own view: the member menu
    Ref<gm::globalchat> profiles;    // another guild's view: the profile
    bool occupied() const { return !uid.empty() && !uidk.empty(); }
    void clear();
    // Own view: the member menu (with the profile).
    void showdata();
    // Another guild's view: the profile.
    void getz();
};

// A join request row.
class requestg : public Comp<requestg> {
public:
    std::string uidk, uid, server;
    int pic = 0;
    long long power = 0;
    std::string name;
    Ref<Label> showname, showpower;
    int index = 0;
    Ref<gm::guild> guild;
    Ref<gm::globalchat> profiles;
    void accept();
    void decline();
    void viewdata();
};

}  // namespace gm

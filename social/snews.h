#pragma once
// The hub's arena news ticker: the lines written to the news line of the player's arena
// group ("serverXs/<group>/sarenanew") while the hub is up, one every 10 s, newest first,
// each shown for 15 s. The line stored before the ticker started is not shown.
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"

namespace gm {

class herochoice;
class inventory;

// A shown news line: removes its line 15 s after it is shown.
class newsd : public Comp<newsd> {
public:
    static constexpr double kShown = 15;
    void start() override { scene().destroy(&object(), kShown); }
};

class snews : public Comp<snews> {
public:
    static constexpr float kEvery = 10;   // seconds between two shown lines

    std::string sserver;                 // the group listened to
    std::vector<std::string> msgs;       // received and not yet shown; the newest goes first
    float timer = 0;
    bool first = false;                  // the first event (the stored line) was seen
    ObjRef shownews;                     // the template of a shown line
    ObjRef parent;                       // where shown lines go
    DbRef reference, exo2;               // the root and the listened node

    Ref<herochoice> heroc;
    Ref<gm::inventory> inventory;        // servername: the player's own server

    // With the hub: listens once the tutorial is over.
    void start() override;
    void savencall2(const Snapshot& value);
    void update(float dt) override;
    void onDestroy() override { listener_.reset(); }

private:
    DbListener listener_;   // ends with this component
};

}  // namespace gm

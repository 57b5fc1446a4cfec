#pragma once
// The top-50 board view shared by every board of the game, and the four per-server boards
// (power, account level, idle stage, tower floor) at "serverXs/<server>/<board>/<uid>".
// A board entry keeps `value` (the score), `name` and `prof` (profile picture number).
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class chats;
class data;
class herochoice;
class inventory;

// One row of the board view.
class rankingsmall : public Comp<rankingsmall> {
public:
    Ref<Label> showscore;
    Ref<Label> showname;
    Ref<Image> pic;
    std::string uid;
    Ref<gm::chats> chats;

    // The row's tap: a row with a score opens the profile of its player.
    void sendas();
};

class ranking : public Comp<ranking> {
public:
    static constexpr int kRows = 50;
    static constexpr float kGuard = 15;   // seconds a board is redrawn from its last read

    std::vector<Ref<rankingsmall>> sm;   // the rows, top to bottom
    ObjRef rowlist;                      // where the rows are gathered from
    DbRef reference;                     // the database root
    float counter = 0, counter1 = 0, counter2 = 0, counter3 = 0;   // power, level, idle, tower
    Snapshot snap1, snap2, snap3, snap4;
    Ref<Label> showname;
    Ref<Image> showprof;
    Ref<Label> showrank, showscore;
    std::string ddeful;                  // the picture of an empty row
    ObjRef edp;                          // the board panel
    ObjRef ban;                          // the wait panel

    Ref<herochoice> heroc;
    Ref<gm::inventory> inventory;        // servername: the player's own server
    Ref<data> server;                    // session record: stringo[0] the user id

    void power();
    void level();
    void idle();
    void tower();
    // Draws a board read ordered by `value`, last 50, lowest value first.
    void shows(const Snapshot& snapshot);
    // Lists the rows in `sm`, making them when they wait; the boards do so first.
    void gather();

    void start() override;
    void update(float dt) override;

private:
    void board(const char* name, float& guard, Snapshot& cache);
    void clearrow(rankingsmall& row) const;
    std::string picture(int number) const;
};

}  // namespace gm

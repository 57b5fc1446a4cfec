#pragma once
// The arena: a ladder of 50 places per server group at "serverXs/<group>/sarena/<place>",
// each place one player (`uid`, `server`, `name`, `prof`). A player joins at the next free
// place and climbs by beating a higher place's stored defence team (battle mode 13): the
// two places swap, and reaching places 1 to 5 is announced on the group's news line
// "serverXs/<group>/sarenanew". Once a day each player on the ladder is paid by place.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class data;
class database;
class herochoice;
class inventory;
class sarena;
class ygettconstant;

// One row of the ladder screen: the place it stands for and its holder.
class smallarena : public Comp<smallarena> {
public:
    int index = 0;               // the place, 1..50
    std::string uid, server;     // the holder; uid empty while the row holds nobody
    Ref<Label> showname;
    ObjRef charob;               // the holder's small hero model, when one is shown
    Ref<sarena> arena;

    // The row's tap: fights the holder.
    void battle();
};

class sarena : public Comp<sarena>, public battlemode {
public:
    static constexpr int modenumber = 13;   // its battles' `battletype`
    static constexpr int kPlaces = 50;
    static constexpr float kGuard = 30;     // seconds between reads of the ladder

    // The daily payout (scene data): a chest per band of places up to `to`, and the
    // amount of diamonds and of quartz of each place (entry p - 1 for place p).
    struct chest {
        int to = 0;
        std::string key;   // wallet counter
        int count = 0;
    };
    std::vector<chest> chests;
    std::vector<int> amounts;

    std::string sserver;                 // the group in use since the scene was loaded
    float counter = 0;                   // refresh guard; the ladder is read at 0 or below
    DbRef reference;                     // the database root; unset until set up
    std::vector<Ref<smallarena>> sma;    // the rows, top to bottom
    ObjRef rowlist;                      // where the rows are gathered from
    int ownscore = 0;                    // the player's place, 0 off the ladder
    int savedindex = 0;                  // the place of the current opponent
    std::vector<int> lineups;            // the current opponent's defence lineup
    waitpanel ban;
    ObjRef error;
    ObjRef notice;                       // the payout notice
    Ref<Animation> noticeani;
    Ref<Label> showrank, showchest, showamount, showamount2;
    Ref<Image> chesticon, amounticon, amounticon2;

    Ref<herochoice> heroc;
    Ref<gm::inventory> inventory;        // servername: the player's own server
    Ref<database> data;
    Ref<battlesys> bm;
    Ref<gm::data> server;                // session record: stringo[0] the user id
    Ref<ygettconstant> yget;

    // Set-up when the arena screen first starts: group, rows, reference, then a read.
    void setup();
    // Opens or refreshes the ladder once set up.
    void open();
    void getranking();
    void battle(const std::string& uid, int num);
    void finisharena();
    void win();
    void giverew();

    void update(float dt) override;
    void won(battlesys&) override { win(); }

    // The group whose ladder, payout and news a server's players share: server1 to
    // server10 share server1's, every other server (the test server100 too) has its own.
    static std::string group(const std::string& serverkey);
    // The serverkey without its letters e, r, s and v ("server7" gives "7").
    static std::string servernumber(const std::string& serverkey);
    // The payout of a place: the chest's counter and count, and the amount.
    const chest* chestof(int place) const;
    int amountof(int place) const;

private:
    void prepare();                       // group, rows and reference
    DbRef places() const;                 // serverXs/<sserver>/sarena
    DbRef playerdata(const std::string& server, const std::string& uid) const;
    std::string uid() const;
    std::string serverkey() const;
    std::string text(int n) const;
    bool inbattle() const;
    // Rows take the holders of `ladder` (place k in row k); with `always` each row is
    // redrawn, otherwise only where the holder changed.
    void fillrows(const Snapshot& ladder, bool always);
    void findown();
    void join();
    void announce(int place, const Snapshot& loser, const std::string& loserserver);
    void pay(int place);
    void showmodel(smallarena& row, long long prof);
};

}  // namespace gm

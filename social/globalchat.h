#pragma once
// Global chat: the typed chat shared by the players of every server who use the same
// language, at "globalchat/<channel>/<time key>". English and Turkish have a channel; any
// other language has none, so nothing is sent or listened to.
#include <optional>
#include <string>
#include <vector>

#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class chatkey;
class data;
class events;
class data1;
class herochoice;
class inventory;
class smallhero;

// One chat line, stored as a JSON object with its members in this order. Room chat and
// guild chat store the same record.
struct gchat {
    std::string uid;
    std::string msg;
    int pic = 0;
    int frame = 0;
    std::string server;   // the sender's serverkey
    std::string json() const;
};

class globalchat : public Comp<globalchat> {
public:
    static constexpr int kRows = 20;

    std::optional<Query> exo;        // the live query on the channel
    std::vector<Ref<smallhero>> sm;  // the rows, collected at the start
    std::vector<std::string> storeuids, storeservers;
    Ref<InputField> sendtochat;
    gchat msg;                       // the line being sent
    Ref<Label> showpreview, showpreiveuw2;   // both show the newest line
    ObjRef chatlist;                 // the rows live under it

    Ref<herochoice> heroc;
    Ref<events> ev;                  // the time keys of the lines
    Ref<gm::chatkey> chatkey;        // the keys of the lines this game sends
    Ref<gm::data> server;            // session record: stringo[0] the user id
    Ref<data1> local;                // local record: into[7] the language
    Ref<gm::inventory> inventory;    // servername: the player's serverkey

    // --- global chat's profile view (one panel with the feed's view) ---
    std::string sezv;                // the viewed player's serverkey
    std::string saved;               // the viewed player: the fight target
    std::vector<int> lineups;        // the viewed player's defence lineup
    ObjRef show;                     // the profile panel
    waitpanel ban;
    ObjRef error;                    // the panel's messages
    Ref<Image> profpic, profframe;
    Ref<Label> showname, showpower, showlvl;
    std::vector<ObjRef> titleobs;    // one mark per title
    ObjRef reportob, staffob;        // the feed's report control and staff label: not in this view
    ObjRef battleob;                 // the battle screen
    Ref<battlesys> bm;
    bool viewing = false;            // the panel shows this view (not the feed's)

    void pol();
    void subtochat();
    void sendmessage();
    void getchat(const Snapshot& change);
    void senddatachat(int row);
    // Opens the profile view of `uid` on `server`, the player's own server.
    void showdata(const std::string& uid, const std::string& server);
    // A friendly fight against the viewed player's stored defence team; the units keep
    // their templates' void artifacts.
    void fight();
    void finisharena();

    // The channel of a language; empty for a language without one.
    static std::string channel(int language);
    // "Server " and the serverkey without its letters e, r, s and v; the test server 100
    // reads as server 1.
    static std::string serverlabel(const std::string& serverkey);

public:
    void onDestroy() override { feed_.reset(); }

private:
    std::string mychannel() const;
    void makequery();
    std::string timekey() const;

    bool started_ = false;   // pol() has run
    DbListener feed_;   // one at a time; ends with this component
};

}  // namespace gm

#pragma once
// Global chat: the typed chat shared by the players of every server who use the same
// language, at "globalchat/<channel>/<time key>". English and Turkish have a channel; any
// other language has none, so nothing is sent or listened to.
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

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
    Ref<gm::data> server;            // session record: stringo[0] the user id
    Ref<data1> local;                // local record: into[7] the language
    Ref<gm::inventory> inventory;    // servername: the player's serverkey

    void pol();
    void subtochat();
    void sendmessage();
    void getchat(const Snapshot& change);
    void senddatachat(int row);
    // The profile view of `uid` on `server`; built with the profile view.
    void showdata(const std::string& /*uid*/, const std::string& /*server*/) {}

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

    DbListener feed_;   // one at a time; ends with this component
};

}  // namespace gm

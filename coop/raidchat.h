#pragma once
// Room chat: the chat of the co-op room the player is in, at
// "<mode>/rooms/<room>/chat/<line key>", `gchat` records that vanish with the room. One
// room at a time: the room protocol starts it on create, join and re-join and stops it on
// leaving or removal. A line is written only while the room and the sender's own member
// record exist, so a line never recreates a dissolved room.
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "social/globalchat.h"

namespace gm {

class data;
class chatkey;
class events;
class herochoice;
class inventory;
class smallhero;

class raidchat : public Comp<raidchat> {
public:
    static constexpr int kRows = 20;

    std::string savedkey;            // the mode root: worldraid or lair
    std::string rname;               // the room id
    std::optional<Query> exo;        // the room's last 20 lines by key
    ObjRef parento;                  // the rows sit under it
    std::vector<Ref<smallhero>> sm;
    std::vector<std::string> storeuids, storeservers;
    Ref<Label> preivew, preivew2;    // the two newest lines, outside the chat panel
    std::vector<ObjRef> notf1;       // the two new-line marks
    bool first = false;              // the first change event was handled
    Ref<InputField> sendtochat;
    gchat msg;                       // the line being sent
    ObjRef mini;                     // the room-chat entry control, shown while subscribed
    ObjRef panel;                    // the room-chat panel
    ObjRef main;                     // the chat window
    ObjRef ggchat, yellow, yello2;   // guild chat panel and tab highlights

    Ref<herochoice> heroc;
    Ref<gm::data> server;            // session record: stringo[0] the user id
    Ref<gm::inventory> inventory;    // servername: the sender's serverkey
    Ref<events> ev;
    Ref<gm::chatkey> keys;           // keys of the lines this game sends

    void pol(const std::string& room, const std::string& mode);
    void subtochat();
    void getchat(const Snapshot& change);
    void sendmessage();
    void openz();
    void unsub();
    // The key of a new line at the current time.
    std::string linekey() const;
    bool listening() const { return feed_.active(); }

    void onDestroy() override { feed_.reset(); }

private:
    bool collected_ = false;
    DbListener feed_;                // one at a time; ends with this component
};

}  // namespace gm

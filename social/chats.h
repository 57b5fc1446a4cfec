#pragma once
// The system feed: announcement lines the game posts on a player's behalf, shared by the
// players of every server at "chat/<time key>". The feed shows the 20 newest lines posted
// since it was opened and raises the hub's marks when another player's line arrives.
#include <optional>
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class accounts;
class battlesys;
class chatkey;
class data;
class events;
class database;
class globalchat;
class guildchat;
class herochoice;
class inventory;
class smallhero;

// One feed line, stored as a JSON object with its members in this order.
struct chat {
    std::string uid;
    std::string msg;
    int pic = 0;
    int frame = 0;
    std::string json() const;
};

// The feed also owns the profile view that its rows and the leaderboards open, with its
// report and friendly fight (battle mode 5, which reports its end to nobody).
class chats : public Comp<chats>, public battlemode {
public:
    static constexpr int kRows = 20;
    static constexpr int modenumber = 5;   // the friendly fights' `battletype`

    int subbed = 0;                  // 0 marks on, 1 marks off (player key "subbed")
    std::optional<Query> exo;        // the live query on the feed, created once
    bool subs = false;               // the listener is attached to exo
    std::vector<Ref<smallhero>> sm;  // the rows, collected at opening
    std::vector<std::string> storeuids;
    std::string saver;               // sender of the row last tapped
    chat msg;                        // the line being posted
    std::vector<ObjRef> notf;        // the hub's marks
    ObjRef subob, subbedob;          // toggle: marks off / marks on
    ObjRef mainz;                    // the chat window
    ObjRef feedlist;                 // the rows live under it

    Ref<herochoice> heroc;
    Ref<events> ev;                  // the time keys of the lines
    Ref<gm::chatkey> chatkey;        // the keys of the lines this game posts
    Ref<gm::data> server;            // session record: stringo[0] the user id
    Ref<database> data;
    Ref<globalchat> gchat;
    Ref<gm::guildchat> guildchat;

    // --- the feed's profile view (one panel with global chat's view) ---
    std::vector<int> lineups;        // the viewed player's defence lineup; made at the first view
    std::string saved;               // the viewed player: the target of the fight and the report
    ObjRef show;                     // the profile panel
    waitpanel ban;                   // up while a profile or a team is read
    ObjRef error;                    // the panel's messages
    Ref<Image> profpic, profframe;
    Ref<Label> showname, showpower, showlvl;
    ObjRef reported;                 // confirms a written report
    Ref<Label> showtexts;            // the staff label: the viewed user id
    ObjRef reportob;                 // the report control; only this view offers it
    ObjRef battleob;                 // the battle screen
    Ref<accounts> acc;               // the staff list
    Ref<gm::inventory> inventory;    // servername: the player's own server
    Ref<battlesys> bm;

    void open();
    void sendmessage(const std::string& text);
    void subtochat();
    void getchat(const Snapshot& change);
    void subf();
    void unsubf();
    void gopen();
    void senddatachat(int row);
    // Opens the profile view of `uid` on the player's own server.
    void showdata(const std::string& uid);
    // Reports the viewed player.
    void report();
    // A friendly fight against the viewed player's stored defence team; while the panel
    // shows global chat's view, that view's fight.
    void fight();
    void finisharena();

public:
    void onDestroy() override { feed_.reset(); }

private:
    void makequery();
    std::string timekey() const;
    bool windowshowing() const;
    std::string uid() const;
    DbRef playerdata(const std::string& uid) const;   // on the player's own server
    bool collected_ = false;   // the rows were collected by an opening
    DbListener feed_;          // ends with this component
};

}  // namespace gm

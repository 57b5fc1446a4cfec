#pragma once
// The system feed: announcement lines the game posts on a player's behalf, shared by the
// players of every server at "chat/<time key>". The feed shows the 20 newest lines posted
// since it was opened and raises the hub's marks when another player's line arrives.
#include <optional>
#include <string>
#include <vector>

#include "platform/db.h"
#include "platform/scene.h"

namespace gm {

class data;
class events;
class database;
class globalchat;
class guildchat;
class herochoice;
class smallhero;

// One feed line, stored as a JSON object with its members in this order.
struct chat {
    std::string uid;
    std::string msg;
    int pic = 0;
    int frame = 0;
    std::string json() const;
};

class chats : public Comp<chats> {
public:
    static constexpr int kRows = 20;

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
    Ref<gm::data> server;            // session record: stringo[0] the user id
    Ref<database> data;
    Ref<globalchat> gchat;
    Ref<gm::guildchat> guildchat;

    void open();
    void sendmessage(const std::string& text);
    void subtochat();
    void getchat(const Snapshot& change);
    void subf();
    void unsubf();
    void gopen();
    void senddatachat(int row);
    // The profile view of `uid` on the player's own server; built with the profile view.
    void showdata(const std::string& /*uid*/) {}

public:
    void onDestroy() override { feed_.reset(); }

private:
    void makequery();
    std::string timekey() const;
    bool windowshowing() const;
    std::string uid() const;
    bool collected_ = false;   // the rows were collected by an opening
    DbListener feed_;          // ends with this component
};

}  // namespace gm

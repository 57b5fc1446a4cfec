#pragma once
// The guild tab: whether the player is in a guild, the directory of guilds (a random pull
// of at most 20 and a search by the start of the name), creating, joining and requesting,
// the join requests, the guild's info, the own guild's view with leader succession and the
// view of another guild.
//
// Writes that cross players are made safe where they are made: a name is claimed by a
// transaction on the guild record, a membership by a transaction on the player's state
// entry, a place by a transaction on the guild record that counts its members; the
// directory figure moves by transactions.
#include <string>
#include <vector>

#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "guilds/guildrows.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class guildchat;
class guildnhandler;
class globalchat;

class guild : public Comp<guild> {
public:
    static constexpr int kRows = 20;
    static constexpr int kMembers = 20;
    static constexpr int kPrice = 100;       // diamonds for a new guild
    static constexpr float kDirectoryGuard = 60;
    static constexpr float kViewGuard = 10;

    guildlinks links;
    std::string guildname;
    int type = 0, type2 = 0;
    Snapshot searchsnap;
    bool cached = false;
    float timer2 = 0, timer = 0;
    int ownindex = 0;
    std::string viewed;                      // the guild of the other view

    ListRows<Ref<guildlist>> dirrows;
    ListRows<Ref<smallguild>> ownrows, otherrows;
    ListRows<Ref<requestg>> reqrows;

    waitpanel ban;
    ObjRef error;
    ObjRef guildpanel, directorypanel, notfound;
    Ref<InputField> searchname, createname, createdisc, createdisc2;
    Ref<Label> showtype, showtype2;
    ObjRef ownview, managebtn, requestsbtn, ldrchange, requestspanel, infodialog;
    Ref<Label> choosenshowname4, choosenshowmemcount4, choosenshowtype4, choosenshowdiscr4;
    ObjRef otherview, fullmark, joinbtn, closedmark, requestbtn, appliedmark;
    Ref<Label> choosenshowname, choosenshowmemcount, choosenshowtype3, choosenshowdiscr;

    Ref<guildnhandler> handler;
    Ref<gm::guildchat> chat;
    Ref<globalchat> profiles;

    void openo();
    void pullrandom();
    void search();
    void createguild();
    void typeup();
    void typedown();
    void typeup2();
    void typedown2();
    void joinguild();
    void requesttojoin();
    void getrequests();
    void acceptplayer(int index);
    void declineplayer(int index);
    void changeinfo();
    void viewownguild();
    void viewcertainguild(int index);

    // Rows of the own view that hold a member.
    int occupied() const;
    // The player is out of `g`: the state entry is cleared while it names `g`, the chat
    // stops following it, and the tab opens outside a guild.
    void leftguild(const std::string& g, bool notice);

    void update(float dt) override;

private:
    void message(const std::string& text);
    void fillrow(smallguild& row, const Snapshot& member);
    void clearrows(const std::vector<Ref<smallguild>>& rows);
    void showpull(const std::vector<size_t>& picks, const std::vector<Snapshot>& all);
    std::string typeword(int t) const;
    void succeed(const std::string& g, const std::string& leader);
};

}  // namespace gm

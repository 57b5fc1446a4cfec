#pragma once
// Guild chat: the 20 newest lines of "guildchat/<guild>" in the chat window's guild tab,
// unread marks while the tab is not in view, sending, and the sender's profile from a row.
// The chat follows the player's current guild: its listener is replaced when the player
// creates or joins a guild and dropped when the player leaves or loses the guild.
#include <string>
#include <vector>

#include "guilds/guildlinks.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class chatkey;
class chats;
class events;
class globalchat;
class smallhero;

class guildchat : public Comp<guildchat> {
public:
    static constexpr int kRows = 20;

    guildlinks links;
    std::string gname;
    std::vector<Ref<smallhero>> sm;
    std::vector<std::string> storeuids, storeservers;
    bool first = false;
    std::vector<ObjRef> notf1;       // the four unread marks
    Ref<InputField> sendtochat;
    ObjRef main, panel, zzzob, list;
    ObjRef mainerror;                // the hub's error panel
    Ref<gm::chats> chats;
    Ref<gm::globalchat> profiles;
    Ref<events> ev;
    Ref<gm::chatkey> keys;

    // Once per load, from the chat window's set-up.
    void pol();
    void openz();
    void gopen();
    void sendmessage();
    void sendgchat(int index);
    void getchat(const Snapshot& change);
    // Follows guild `g` from now on; detach() stops following.
    void follow(const std::string& g);
    void detach();
    bool listening() const { return feed_.active(); }

    void onDestroy() override { feed_.reset(); }

private:
    void subscribe();
    bool collected_ = false;
    DbListener feed_;
};

}  // namespace gm

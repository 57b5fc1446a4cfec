#pragma once
// The member menu of the own guild view: promote, demote, pass the lead and kick, and
// leaving (a lone Leader's leaving disbands the guild). Every act is a transaction on the
// guild's members that checks, where it writes, the actor's role and the target's.
#include <string>

#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "platform/scene.h"

namespace gm {

class guild;
class guildnhandler;
class globalchat;

class manageguild : public Comp<manageguild> {
public:
    int currentindex = 0;
    ObjRef menu, kickob, promoteob, demoteob, promoteldr, leaveob;
    waitpanel ban;
    ObjRef error;
    guildlinks links;
    Ref<gm::guild> guild;
    Ref<guildnhandler> handler;
    Ref<globalchat> profiles;

    void openmenu(int index);
    void kick();
    void promote();
    void demote();
    void promoteldrf();
    void leavefirst();
    void leaveldr2();

private:
    enum class act { kick, promote, demote, lead };
    void run(act a);
    void message(int text);
};

}  // namespace gm

#pragma once
// The session watcher: freezes this session when the account starts a hub elsewhere,
// polls the service state for maintenance and a required update, records the language,
// and keeps the guild member record's last-seen time, power, name and picture.
#include <functional>
#include <optional>
#include <string>

#include "core/wallet.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class data1;

class checko : public Comp<checko> {
public:
    std::string pop;              // this session's token
    std::optional<DbRef> exo;     // the token node, once its listener is attached
    int tick = 0;                 // 1: second-session screen due
    int upd = 0;                  // 1: update-required screen due
    int state = 0;                // 1: maintenance screen due

    ObjRef closer;                // second-session screen; its button calls close()
    ObjRef updateob;              // update-required screen
    ObjRef maintenance;           // maintenance screen
    Ref<Label> showm;             // maintenance notice
    Ref<data> server;
    Ref<data1> local;
    WalletFn purse;               // its server key
    std::function<float()> lineuppower;   // the attack lineup's power
    int version = 0;              // the build's version number

    // Attaches the listener to the session token node (the hub load).
    void watch(const DbRef& checker);
    void savencall(const DbResult& r, const Snapshot& change);
    void del();
    void getter();
    void sendguildtime();
    void setlang(int p);
    void sendpower();
    void sendnewname(const std::string& newname);
    void sendpic(int val);
    void close();

    void start() override;
    void update(float dt) override;
    void onDestroy() override { checker_.reset(); }

private:
    // Finds the player's guild, then runs `write` with the member record's reference.
    void withguild(std::function<void(const DbRef& member)> write);
    std::string uid() const;
    std::string uidk() const;
    std::string serverkey() const;

    DbListener checker_;   // ends with this component
};

}  // namespace gm

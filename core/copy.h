#pragma once
// One-shot value writer: every write to the player's stored branches is carried by its
// own copy of the template `database::copy`. While its write stays unanswered for 3 s the
// hub's no-connection mark shows; after the answer it removes itself 2 s later.
#include <memory>
#include <string>
#include <vector>

#include "core/wallet.h"
#include "platform/db.h"
#include "platform/scene.h"

namespace gm {

class data;

class copy : public Comp<copy> {
public:
    float timer = 0;          // 0 idle or acknowledged; 2 .. just above 5 armed and counting

    // Shared by every copy of the template.
    ObjRef nowifi;            // the no-connection mark
    Ref<data> server;         // stringo[0] is the user id
    ObjRef maint;             // maintenance screen
    ObjRef updateob;          // update-required screen
    ObjRef banz;              // banned screen
    ObjRef dupez;             // second-session screen
    WalletFn purse;           // its server key

    // serverXs/<server>/users/<uid>/<keyname>
    void sendnormaldata(const std::string& keyname, double value);
    // serverXs/<server>/playerdata/<uid>/hero/<keyname>/<keyname2>
    void sendhero(const std::string& keyname, const std::string& keyname2, double value);
    // serverXs/<server>/playerdata/<uid>/forshow/<keyname>
    void sendlvl(const std::string& keyname, double value);

    // One write of a group: `tail` and `keyname` as for the writes above (tail
    // "users/<uid>", "playerdata/<uid>/hero/<slot>" or "playerdata/<uid>/forshow"), or, when
    // `tail` is empty, `keyname` is a whole path from the root.
    struct entry {
        std::string tail, keyname;
        Json value;
    };
    // Every entry as one update, answered once: all are stored or none. A blocking screen
    // sends nothing and answers Unfinished.
    void sendall(const std::vector<entry>& entries, DoneFn done);

    bool stalled() const { return stalled_; }

    void update(float dt) override;
    void onDestroy() override;

private:
    std::string serverkey() const;
    void send(const std::string& tail, const std::string& keyname, double value);
    void answered(const DbResult& r);
    bool blocked() const;
    void setstalled(bool on);
    void showmark() const;

    // How many writers are stalled; the mark shows while any is, whatever the update order.
    std::shared_ptr<int> stalls_ = std::make_shared<int>(0);
    bool stalled_ = false;
};

}  // namespace gm

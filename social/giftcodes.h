#pragma once
// Gift codes: codes the operators publish at "giftcodes/codes/<code>", each a set of
// reward entries (reward key: amount). A player claims a code once per account and server;
// the claim flag lives at "giftcodes/servers/<server>/<uid>/<code>".
#include <string>
#include <string_view>
#include <vector>

#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class database;
class inventory;
class smallhero;
class ygettconstant;

class giftcodes : public Comp<giftcodes> {
public:
    static constexpr int kRows = 5;
    static constexpr double kGiveUp = 10;   // seconds a claim waits for the database

    Ref<InputField> input;          // the code as typed
    ObjRef shows;                   // the message panel
    Ref<Animation> showrew;         // the reward panel's animation
    ListRows<Ref<smallhero>> obs;     // reward rows: showlevel the amount, heroob the icon
    Ref<AudioSource> cl;            // the claim sound
    ObjRef ban;                     // the wait panel
    DbRef reference;                // the database root

    Ref<gm::inventory> inventory;
    Ref<database> data;
    Ref<gm::data> server;           // session record: stringo[0] the user id
    Ref<ygettconstant> yget;

    // The claim control: claims the code typed in `input`.
    void check();

    // The inventory counter index a reward key pays into; -1 for a key that pays nothing.
    static int rewardindex(std::string_view key);
    // A typed text that may name a code: two characters or more, not blanks only, and one
    // valid key of the database.
    static bool usable(const std::string& code);

private:
    void refuse(int textnumber);
    void claim(const std::string& code, const Snapshot& rewards);
    void done();
    DbRef flag(const std::string& code) const;   // this player's claim of `code` here
    int attempt_ = 0;   // answers of an abandoned claim are dropped
};

}  // namespace gm

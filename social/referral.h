#pragma once
// Referral codes, shared by all servers at "referral/<code>": a player chooses one code of
// their own and may join one friend's code; a code takes three friends, whose idle stages
// (up to 2000) the owner turns into milestone rewards, one every 100 stages.
#include <string>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class database;
class herochoice;
class idlebattle;
class inventory;
class Purchaser;
class ygettconstant;

class referral : public Comp<referral> {
public:
    static constexpr int kFriends = 3;
    static constexpr int kMilestones = 20;
    static constexpr int kTopStage = 2000;   // friends' stages count up to here
    static constexpr float kGuard = 15;      // seconds between reads of the owner view
    Hearing heard;                           // its notice-board subscriptions

    std::string owncode;                                  // the player's own code
    std::string codesubbedto;                             // the code the player joined
    int codeindex = 0;
    std::vector<int> refrews = std::vector<int>(3, 0);    // player keys refrews0..refrews2

    std::vector<int> datas = std::vector<int>(kFriends, 0);   // friends' scores as last read
    int savedindex = 0;
    float counter = 0;

    Ref<InputField> enterowncode, referal;
    waitpanel ban;                           // up while a code is read or changed
    ObjRef error;
    ObjRef choosecode, choosen, notchoosen;
    std::vector<ObjRef> obs;                 // friend panels
    std::vector<Ref<Label>> obnames;         // their name labels
    std::vector<Ref<Image>> showipic;        // their pictures
    ListRows<ObjRef> sm;                     // milestone rows: an Image (the look), "ready", "done"
    Ref<Image> fillz;
    Ref<Label> showonwcode, showchoosen, showporg;
    std::string claim, claimed;              // milestone looks
    Ref<AudioSource> cl;
    // Milestone rewards in order: a wallet counter key or "vip", and the amount.
    std::vector<std::pair<std::string, int>> rewards;
    std::string refusedtext;                 // shown for a code that cannot be a key

    DbRef reference;
    Ref<database> data;
    Ref<gm::data> server;                    // session record: stringo[0] the user id
    Ref<gm::inventory> inventory;
    Ref<herochoice> heroc;
    Ref<Purchaser> purchaser;
    Ref<idlebattle> idleb;
    Ref<ygettconstant> yget;

    void open();
    void confirmowncode();
    void open2();
    void checkreferall();
    void sendnewdata();
    void checker(int i);
    void cliamrewza();

    void update(float dt) override;

    // A typed text that can be a code: one database key without "/".
    static bool usable(const std::string& code);

private:
    void join(const std::string& code);
    void refuse(const std::string& text);
    void join(const std::string& code, int ticket);
    // Raises (returning the request's ticket) or lowers the wait panel.
    int wait(bool on);
    DbRef node(const std::string& code) const;
    DbRef userkey(const std::string& key) const;
    // The own code as the owner view last read it, and how many friends it had then: a
    // claim is for one of them.
    std::string readcode_;
    int friends_ = 0;
};

}  // namespace gm

#pragma once
// The hub component: references to every feature component and the session record;
// loads the player's data after sign-in and carries every value write.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/copy.h"
#include "core/notices.h"
#include "core/playerrecord.h"
#include "core/wallet.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class copy;
class checko;
class herochoice;
class power;
class inventory;
class time;
class heroinv;
class lineup;
class voidz;
class xhero;
class battlesys;
class idlebattle;
class idlestuff;
class journey;
class dungeon;
class mines;
class darkrift;
class hiring;
class update;
class signin;
class missions;
class milestone;
class newuserchallenges;
class summon;
class trial;
class tower;
class training;
class xbattle;
class duels;
class ascentower;
class oneheroarmy;
class worldboss;
class worldbattle;
class klair;
class chats;
class chatkey;
class referral;
class guildboss;
class guildwar;
class guildnhandler;
class newevents;
class chestcap;
class rechmad;
class ads;
class zeventz;
class Purchaser;
class vip;
class medalshop;
class sshop;
class funds;
class battlepass;

class database : public Comp<database> {
public:
    Ref<data> server;                 // the session record
    NoticeBoard notices;              // what features tell the progress trackers
    ObjRef startob, mainob, batob;    // start screen, hub, battle view
    ObjRef ban;                       // load panel shown while the load runs
    ObjRef error;                     // load-error panel; also shown at once when a step fails
    ObjRef ntoice;                    // notice panel
    Ref<Label> shownotf;              // its text
    ObjRef copy;                      // the writer template
    Ref<gm::checko> checko;

    // Receivers of the loaded keys and the load hooks.
    Ref<gm::herochoice> heroc;
    Ref<gm::inventory> inventory;
    Ref<gm::time> time;
    Ref<gm::heroinv> heroinv;
    Ref<gm::power> power;             // the player's power, as members records show it
    Ref<gm::lineup> lineup;
    Ref<gm::voidz> voidz;
    Ref<gm::xhero> xhero;
    Ref<gm::idlebattle> idlebattle;
    Ref<gm::idlestuff> idlestuff;
    Ref<gm::journey> journey;
    Ref<gm::dungeon> dungeon;
    Ref<gm::mines> mines;
    Ref<gm::darkrift> darkrift;
    Ref<gm::hiring> hiring;
    Ref<gm::update> update;
    Ref<gm::signin> signin;
    Ref<gm::missions> missions;
    Ref<gm::milestone> milestone;
    Ref<gm::newuserchallenges> newuserchallenges;
    Ref<gm::summon> summon;
    Ref<gm::trial> trial;
    Ref<gm::tower> tower;
    Ref<gm::training> training;
    Ref<gm::xbattle> xbattle;
    Ref<gm::duels> duels;
    Ref<gm::ascentower> ascentower;
    Ref<gm::oneheroarmy> oneheroarmy;
    Ref<gm::worldboss> worldboss;
    Ref<gm::worldbattle> worldbattle;
    Ref<gm::klair> klair;
    Ref<gm::chats> chats;
    Ref<gm::chatkey> chatkey;       // keys of the lines this game sends
    Ref<gm::referral> referral;
    Ref<gm::guildboss> guildboss;
    Ref<gm::guildwar> guildwar;
    Ref<gm::guildnhandler> guildnhandler;
    Ref<gm::newevents> newevents;
    Ref<gm::chestcap> chestcap;
    Ref<gm::rechmad> rechmad;
    Ref<gm::ads> ads;
    Ref<gm::zeventz> zeventz;
    Ref<gm::Purchaser> Purchaser;
    Ref<gm::vip> vip;
    Ref<gm::medalshop> medalshop;
    Ref<gm::sshop> sshop;
    Ref<gm::funds> funds;
    Ref<gm::battlepass> battlepass;

    // Starts the hub load for the signed-in player on the chosen server; returns at once.
    void getdata();
    // Reads the public profile and the hero slots (step of the record load).
    void getmoredata();
    // 3 s after the start: a returning player whose hub did not come up sees the error panel.
    void finalcheck();

    // One value of the player record, of a hero slot or of the public profile, each through
    // a new writer. Values are carried as double so that every 32-bit counter is exact.
    void sendnormaldata(const std::string& keyname, double value);
    void sendherodata(const std::string& keyname, const std::string& keyname2, double value);
    void sendlvl(const std::string& keyname, double value);
    // A write of any node that belongs with a group (the claim flag of a gift code, ...);
    // outside a group it is sent alone, unawaited.
    void sendvalue(const DbRef& ref, Json value);

    // While a group is open, every write above (from any component, through this hub)
    // is gathered; when the outermost group closes they go through one writer as one
    // update, so that a payment and what it buys are stored together or not at all.
    // `done` gets that update's answer (on a later frame, also when nothing was written).
    class group {
    public:
        group() = default;
        explicit group(database* hub, DoneFn done = {});
        group(group&& o) noexcept : hub_(o.hub_) { o.hub_ = nullptr; }
        group(const group&) = delete;
        group& operator=(const group&) = delete;
        group& operator=(group&&) = delete;
        ~group() { close(); }
        void close();

    private:
        database* hub_ = nullptr;
    };

    // Set when the scene is assembled: the keys of the player record and of the public
    // profile, and the load's hooks in order, those that run once the record is read (the
    // profile's read, `getmoredata`, among them) and those once the profile and the hero
    // slots are in. A hook runs only while its `when` holds (none: always).
    struct loadstep {
        std::string_view name;
        std::function<void()> run;
        std::function<bool()> when;
    };
    std::span<const recordkey> recordkeys, profilekeys;
    std::vector<loadstep> recordsteps, profilesteps;
    // Set when the scene is assembled: the wallet, which keeps the chosen server's key, and
    // the roster's share of the profile read: emptied before the profile's keys are read,
    // then given the stored hero slots.
    WalletFn purse;
    Fn clearroster;
    std::function<void(const Snapshot& profile)> loadroster;

    // Observer of the load's steps, by operation name ("time::go", "update::open", ...),
    // called just before each runs. Unset in the game.
    std::function<void(std::string_view)> onstep;

private:
    friend class group;
    gm::copy* newwriter();
    // Gathers a write of `tail`/`keyname` (see copy) while a group is open.
    bool gather(const std::string& tail, const std::string& keyname, Json value);
    void sendgroup();
    int groups_ = 0;
    std::vector<gm::copy::entry> gathered_;
    std::vector<DoneFn> groupdone_;
    void recordloaded(const Snapshot& s);
    void loadfailed();
    void profileloaded(const Snapshot& s);
    void step(std::string_view name, const std::function<void()>& fn);
    void runsteps(const std::vector<loadstep>& steps);
    std::string uid() const;
    std::string serverkey() const;
    DbRef serverref() const;     // serverXs/<server>
};

}  // namespace gm

#pragma once
// The key-chest page: 35 chests opened once each for event keys, keys turned into
// diamonds, and six mad missions that count battles in six modes, with a cycle reward
// once all six are claimed, for ten cycles.
#include <string>
#include <vector>

#include "core/notices.h"
#include "events/goods.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class newevents;
class ygettconstant;

struct madmission {
    int start = 0;          // battles to count
    std::string text;       // "Enter Dungeon ": followed by the count and " times"
    std::string clear;      // once counted down
};

class chestcap : public Comp<chestcap> {
public:
    static constexpr int kChests = 35;
    static constexpr int kMissions = 6;       // counted missions; the cycle reward is mission 6
    static constexpr int kNoKeys = 1114;      // text
    Hearing heard;                            // its notice-board subscriptions

    std::vector<Ref<Image>> chestpic;         // chest x's image once made; its button opens it
    // What each chest shows as last set, for chests made later: its picture (empty: as
    // made) and whether its button takes taps.
    std::vector<std::string> chestsprite = std::vector<std::string>(kChests);
    std::vector<char> chestopen = std::vector<char>(kChests, 1);
    Ref<inventory> inv;
    Ref<database> data;
    std::vector<std::string> chestpics;       // closed pictures
    std::vector<std::string> chestopened;     // opened pictures
    ObjRef error;                             // the page's message panel
    std::vector<int> chests = std::vector<int>(kChests, 0);          // player keys chests<i>
    Ref<Animation> ani;                       // the reward pop-up
    Ref<Image> pico;
    Ref<Label> showamount;
    Ref<AudioSource> openaud;
    Ref<gm::newevents> newevents;
    ObjRef checkall;                          // every chest opened
    std::vector<Ref<Label>> showporgress;     // missions 0..5, once their rows are made
    std::vector<std::string> progress;        // their texts as last written, for rows made later
    int madmissionindex = 0;                  // cycle rewards claimed, 0..10
    ObjRef notf, notf2;
    LateShows claim, claimed;                 // missions 0..6
    std::vector<int> madmissiontiers = std::vector<int>(7, 0);  // player keys madmissiontiers<i>
    Ref<ygettconstant> yget;

    // Scene data (events.json).
    std::vector<good> contents;               // chest x at x
    int price = 0;                            // keys a chest costs
    int transferkeys = 0, transferdiamonds = 0;
    std::vector<madmission> missions;         // missions 0..5
    goodslist missionreward;                  // a claimed mission pays this
    int cyclekeys = 0;                        // the cycle reward
    int cycles = 0;                           // cycle rewards in all

    void open(int x);
    void transfer();
    void showui();
    // Counts one battle for mission t (0 dungeon, 1 mines, 2 one-hero army, 3 lair, 4 world
    // raid, 5 dark rift); missions not counting down are left alone.
    void updt(int t);
    void checker();
    void claim1() { claimmission(0); }
    void claim2() { claimmission(1); }
    void claim3() { claimmission(2); }
    void claim4() { claimmission(3); }
    void claim5() { claimmission(4); }
    void claim6() { claimmission(5); }
    void claim7();

    // Draws the chests once the record has loaded (the component sits under the hub).
    void start() override;

private:
    void setsprite(size_t x, const std::string& sprite);
    void setbutton(size_t x, bool on);
    void claimmission(int i);
    void restart();
    void message(int text);
};

}  // namespace gm

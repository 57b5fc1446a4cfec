#pragma once
// The level gates of the hub: lock and unlocked looks of the features, the level guide
// panel with its notice dot, objects shown from fixed levels, the shop offers and pack
// panels by level band, and the hub's shortcuts into the lineup editor.
#include <array>
#include <functional>
#include <vector>

#include "platform/scene.h"

namespace gm {

class herochoice;
class menus;

class guide : public Comp<guide> {
public:
    static constexpr int kGates = 22;
    static constexpr int kSteps = 16;
    // Opening level of each gate, and of each row of the level guide.
    static constexpr std::array<int, kGates> kGateLevels = {5,  5,  10, 10, 10, 15, 15, 20, 20, 30,  40,
                                                           40, 40, 40, 30, 70, 100, 50, 60, 30, 150, 200};
    static constexpr std::array<int, kSteps> kStepLevels = {5,  10, 15,  20,  30,  40,  50,  60,
                                                           70, 80, 100, 120, 150, 160, 200, 250};
    // Extra object shown with each guide step, -1 for none.
    static constexpr std::array<int, kSteps> kStepExtras = {-1, -1, -1, -1, 0, 1, 2, -1, 3, 4, 5, 6, -1, 7, -1, -1};

    std::vector<int> lvls;                     // gate levels, built at hub start
    std::vector<ObjRef> locks, unlocks;        // per gate; an entry may be empty
    LateShows lockas, unlockas;                // per guide step
    LateShows extender;                        // 8 extra objects of the guide steps
    ObjRef notfi;                              // the new-unlock notice dot
    bool first = false;                        // the first check after hub start has run
    std::vector<ObjRef> lvl50unlocks, lvl80unlocks, lvl100unlocks, lvl120unlocks, lvl150unlocks,
        lvl160unlocks, lvl180unlocks, lvl200unlocks, lvl250unlocks;
    std::vector<ObjRef> shopsy;                // 6 shop offers by level band
    std::vector<ObjRef> packs;                 // pack panels by band, entries 1 to 4
    int saved = 0;                             // the lineup shortcut's index
    std::vector<ObjRef> savedob;               // hub objects hidden by the shortcut, by index
    ObjRef leftz, avatar, heroob, yourchar;

    Ref<herochoice> heroc;
    Ref<gm::menus> menus;
    // Set when the scene is assembled: the hero screen with the attack or the defence
    // lineup editor that a shortcut opens, the hero screen's back button for a shortcut,
    // the roster's return to the attack lineup when the shortcut closes, and the editor's close.
    std::function<void(bool defence)> openlineup;
    Fn lineupback, backtoattack, closelineup;

    void checklvl();
    void guidecheck();
    void open();
    void quicklinuepshortcut(int x);
    void closes();

    // Hub start: every guide row locked, then the gates for the loaded level.
    void start() override;

private:
    float level() const;
};

}  // namespace gm

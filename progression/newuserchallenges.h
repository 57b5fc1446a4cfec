#pragma once
// The 40-step new-player chain. One step at a time: event steps are marked by the action
// itself (challengehook), state steps are tested here against progress held elsewhere.
// A met step is claimed for its fixed reward and the chain moves on.
#include <string>
#include <vector>

#include "core/notices.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class idlebattle;
class inventory;
class power;
class Purchaser;
class smallhero;
class tower;
class training;
class update;

class newuserchallenges : public Comp<newuserchallenges> {
public:
    static constexpr int kSteps = 40;

    float currentvalue = 0;   // whole number: the chain's current step, 40 when finished
    float condition = 0;      // 1 once the current step is met and not yet claimed

    // A step from newuser.json: a state goal (source and value) or an event step (no
    // source), and its reward pieces.
    struct reward {
        std::string key;      // a wallet counter, or "minuteenergy" or "vip"
        int amount = 0;
    };
    struct step {
        std::string label;
        std::string source;   // "idle", "power", "level", "tower", "journey"; empty: event step
        int value = 0;
        std::vector<reward> rewards;
    };
    std::vector<step> steps;

    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<AudioSource> claimaud;
    ObjRef notfi, notfi2;                 // red dots
    Ref<inventory> inv;
    Ref<idlebattle> idle;
    Ref<herochoice> heroc;
    ListRows<Ref<smallhero>> sm;          // markers by step, made when the strip is first shown
    Ref<gm::power> power;
    Ref<gm::tower> tower;
    std::string claimed, claim;           // marker pictures
    Ref<Purchaser> purch;
    ObjRef icon;                          // the hub icon
    Ref<training> train;
    Ref<gm::update> update;
    Ref<Image> fillz;
    Ref<ScrollView> scr;

    // The panel's first showing: the strip scrolls to the current step.
    void startstrip();

    // The step an action runs for step t: marks it met when it is the current one.
    void challengehook(int t);

    void notf();        // hub icon and red dots
    void go2();         // tests the current state step, redraws
    void getreward();   // the current marker's claim control
    // A marker just made: it takes what the last redraw showed.
    void markermade(smallhero& cell);

private:
    int current() const { return static_cast<int>(currentvalue); }
    bool statemet(const step& s) const;
    void drawmarker(size_t i);
    void save(const std::string& key, double value);
    // What the last redraw showed, for markers made after it.
    bool drawn_ = false;
    int drawnstep_ = 0;
    bool drawnclaim_ = false;
};

}  // namespace gm

#pragma once
// Timed journeys fed by idle time: a journey of 1, 3, 5 or 7 days rolls one reward into
// twenty slots per journey hour (six idle units), and pays every slot when its last hour
// is rolled. A speed-up adds an hour with a free daily chance or 2 battle energy.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class inventory;
class mainhero;
class Purchaser;
class ygettconstant;

class journey : public Comp<journey> {
public:
    static constexpr int kSlots = 20;
    static constexpr int kUnitsPerHour = 6;
    static constexpr int kEnergy = 2;      // battle energy of a speed-up without a free chance

    int jtime = 0;            // idle units banked toward the next journey hour
    int jtimeleft = 0;        // journey hours still to roll
    int joruneystarted = 0;   // 1 while a journey runs
    int daysmax = 0;          // length of the running (or last) journey in days
    int freejchance = 0;      // free speed-ups left today
    std::vector<int> jrews = std::vector<int>(kSlots, 0);   // player keys jrews<i>
    bool shoz = false;        // the next pass shows a floating reward

    Ref<inventory> inv;
    Ref<database> data;
    Ref<herochoice> heroc;
    Ref<Purchaser> purch;
    Ref<mainhero> main;
    Ref<ygettconstant> yget;

    Ref<Label> showtime, showperc;
    Ref<Image> fills;
    ObjRef fillzo;
    Ref<Label> showchances;
    ObjRef speedupob, speedupenergy;
    ObjRef startob;
    ObjRef rews;                          // the current-rewards button
    // A list of the slots, a cell with its amount each, made when first shown or looked
    // into: the cells shown and the amounts written before are kept for it.
    struct slotcells {
        LateShows cells;
        std::vector<std::string> amounts = std::vector<std::string>(kSlots);
        std::vector<char> written = std::vector<char>(kSlots, 0);
        std::vector<Ref<Label>> labels;   // by the list's builder only
        // Cell i shown or hidden; a shown one says `amount`.
        void set(size_t i, bool on, int amount);
        void made(size_t i, Object& cell, Label& amount);
    };
    slotcells current;                    // the current-rewards list
    Ref<Label> shownum;
    ObjRef rew;                           // the end-of-journey result panel
    slotcells payout;                     // its list
    Ref<Label> showres;                   // battle energy
    ObjRef stand, temps;                  // the walking model's parent and the model
    Ref<Animation> ani;                   // the floating-reward template
    ObjRef aprent;
    ObjRef error;
    Ref<AudioSource> startj, spdaud, finishjourz;

    void startjourney(int x);
    void calc();
    void speedup();
    void showrew();
    void giverew();
    void open();
    // Hours within the last day.
    static int ppomvr(int h);

    // What roll r (1..1000) adds at player level `level`: the slot and the amount.
    struct gain {
        int slot = 0, amount = 0;
    };
    static gain roll(int r, float level);
    // The speed-up allowance label by VIP points ("/4" .. "/10").
    static std::string allowance(int vip);
    // The progress label of fraction f: "0%", "0.5%", "12.5%".
    static std::string percent(float f);

private:
    std::string text(int n) const;
    void save(const std::string& key, double value);
    void redraw();
};

}  // namespace gm

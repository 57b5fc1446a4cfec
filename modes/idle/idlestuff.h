#pragma once
// Idle rewards: the UTC stamp of the last accrual and the 17 uncollected counters. The
// accrual credits ten-minute units from the stamp to now and fills the counters; the
// idle-rewards screen shows them, collects them into the wallet and the account
// experience, and shows the rate table; a local notification reminds the player one day
// after the last accrual that credited units.
#include <string>
#include <vector>

#include "platform/notifications.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class idlebattle;
class inventory;
class journey;
class Purchaser;
class ygettconstant;

class idlestuff : public Comp<idlestuff> {
public:
    static constexpr int kCounters = 17;
    static constexpr double kRepeat = 30;      // seconds between accruals while the game runs
    static constexpr int kDayUnits = 144;      // 24 hours of ten-minute units
    static constexpr int kReminderId = 1234;

    // Whole numbers; player keys of the same names. The hour may go below 0 and the minute
    // down to -60 after outside grants and carries.
    float yearenergy = 0, monthenergy = 0, dayenergy = 0, hourenergy = 0, minuteenergy = 0;
    std::vector<int> idles = std::vector<int>(kCounters, 0);   // player keys idles<i>

    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<inventory> inv;
    Ref<idlebattle> idle;
    Ref<gm::journey> journey;
    Ref<Purchaser> purch;
    Ref<ygettconstant> yget;

    // --- the idle-rewards screen ---
    std::vector<ObjRef> obs;               // row of counter i on the uncollected panel
    std::vector<Ref<Label>> shows;         // its amount
    std::vector<Ref<Label>> showamrate;    // the rate table, row i for counter i

    // The reminder (scene data): its channel, title and text.
    NotificationChannel channel;
    std::string remindtitle, remindtext;

    // The idle-reward multiplier of `vip` VIP points.
    static float vipfactor(int vip);
    // Units of gold and experience per ten minutes at stage `stage`, before the multiplier.
    static int goldrate(int stage);
    static int exprate(int stage);

    // One accrual from the stamp to now.
    void Upd();
    // The collect control: counters into their targets, then the level check.
    void collect();
    // Redraws the uncollected panel (when it is shown).
    void openuis();
    // Fills the rate table (when the rates panel is shown).
    void open();
    // Reschedules the reminder.
    void notf();

    // Creation, when the hub first shows after the record load: an accrual, the 30 s
    // repeat, the reminder.
    void start() override;

    // The record key that counter i pays into.
    static const char* target(int i);

private:
    void stampnow();
    void save(const std::string& key, double value);
    int* targetcounter(int i);
    std::string text(int n) const;
};

}  // namespace gm

#pragma once
// The level, power and idle races of a server: the operators' end date, the players' own
// score entries while the races run, the race page with the top 5 and the top 50 of each
// race, and after the end date each player's one payout by rank band.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/notices.h"
#include "events/goods.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class inventory;
class power;
class raidsmall;
class ranking;
class ygettconstant;

// One race's rewards: the counter of each of the seven slots (slot 6 only for ranks 1 to
// 5), one row of amounts per rank band, and the order its counters are saved in.
struct racerewards {
    std::array<std::string, 7> slots;
    std::vector<std::array<int, 7>> rows;   // bands 1, 2, 3, 4, 5, 6-10, 11-20, 21-30, 31-50, 51+
    std::array<int, 6> saveorder{0, 1, 2, 3, 4, 5};
};

class zeventz : public Comp<zeventz> {
public:
    enum race { level, powerrace, idlerace };
    static constexpr int kRaces = 3;
    static constexpr float kGuard = 15;    // seconds a top 50 is shown from its last read
    static constexpr int kOutside = 100;   // the rank of an entry outside the top 50

    Ref<inventory> inv;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<gm::ranking> ranking;
    ObjRef ban;                            // the race page's wait panel
    std::optional<DbRef> reference;
    Ref<Label> showpower, showlevel, showidle;
    Ref<gm::power> power;
    ListRows<Ref<raidsmall>> sm0, sm, sm2;   // top 5 of the level, power and idle race
    std::string empty;                     // the picture of an empty row
    Ref<herochoice> heroc;
    Ref<Label> showtimeleft;
    ObjRef main;                           // the page's content while the races run
    Ref<Animation> rew, rew1, rew2;        // reward pop-ups of the level, power and idle race
    // Of the pop-ups, set as they are made.
    std::vector<Ref<Label>> showrews, showrews1, showrews2;
    Ref<Label> showrank, showrank1, showrank2;
    float counter = 0, counter1 = 0, counter2 = 0;   // power, level, idle
    std::optional<Snapshot> saved, saved1, saved2;   // power, level, idle
    int day = 0, month = 0;
    Ref<ygettconstant> yget;

    // Scene data.
    std::array<racerewards, kRaces> rewards;   // by race

    void master() { checker(); }
    void checker();
    void sendleveldata();
    void sendpowerdata();
    void sendidledata();
    void gettop5();
    void rnaking0();
    void rnaking();
    void rnaking2();
    void rewza();

    // Whether the races run at `now` against the last end date read.
    bool running(const UtcTime& now) const;
    // The reward row of a rank.
    static int band(int rank);
    // A payout check is waiting for its reads or its update.
    bool paying() const { return paying_; }

    void update(float dt) override;

private:
    struct payout;
    DbRef races() const;                    // serverXs/<server>/race
    std::string uid() const;
    void sendscore(race r, int value);
    int score(race r) const;
    void timeleft(const UtcTime& now);
    void payoutcheck();
    void pay(const payout& p);
    void showpopup(race r, int rank, const std::array<int, 7>& amounts);
    void top50(race r, float& guard, std::optional<Snapshot>& cache);
    std::vector<Ref<raidsmall>>& rows(race r);
    std::string rowtext(race r) const;
    bool paying_ = false;
};

}  // namespace gm

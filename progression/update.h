#pragma once
// The post-update calendar: 15 daily rewards claimed one a day, one step per claim, so
// missed days are not lost; it ends after the 15th. Two days grant heroes and need a
// free roster slot. It is one section of the beginner panel, whose entry button hides once
// the calendar, the new-player chain and training are all complete.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class database;
class herochoice;
class heroinv;
class inventory;
class mainhero;
class Purchaser;
class training;
class ygettconstant;

class update : public Comp<update> {
public:
    static constexpr int kDays = 15;

    int claimedz = 0;         // player key "updatecl": today's reward claimed
    int index = 0;            // player key "updatesign": the day to claim next; 15 complete

    Ref<gm::inventory> inv;
    Ref<gm::heroinv> heroinv;
    Ref<gm::Purchaser> purch;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<training> train;
    Ref<mainhero> main;                   // its error panel shows a full roster
    Ref<ygettconstant> yget;
    Ref<AudioSource> aud;                 // the claim sound

    // The calendar is made when first shown or looked into; the marks and controls shown
    // before are kept for it.
    LateShows locked;                     // claimed marks of the 15 day cells
    LateShows claimob, claimedob;         // the calendar's claim control and claimed mark (one each)
    ObjRef notfi, notfi2;
    ObjRef bigboss;                       // the beginner panel's entry button

    // Scene data: what each day pays, in this order: wallet counters, a hero, VIP points.
    struct payment {
        std::string key;
        int amount = 0;
    };
    struct day {
        std::vector<payment> pay;
        int hero = -1;                    // hero kind granted; -1 none
        int vip = 0;                      // VIP points added
    };
    std::vector<day> days;

    void claimf();
    void open();
    void start() override;

private:
    void save(const std::string& key, int value);
};

}  // namespace gm

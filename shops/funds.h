#pragma once
// The level, power and idle-stage growth funds: 40 tiers each in a free and a premium row,
// claimed in order as the progress value reaches each tier; never reset.
#include <string>
#include <vector>

#include "core/notices.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class herochoice;
class power;
class idlebattle;
class ygettconstant;
class smallhero;

class funds : public Comp<funds> {
public:
    static constexpr int kTiers = 40;
    static constexpr int kPrice = 50;     // gold bars per premium row
    // What one premium tier of fund f (0 level, 1 power, 2 story) pays, and in what.
    static int premiumamount(int f);
    // The progress tier t of fund f needs: a level, a power or a stage.
    static int need(int f, int t);
    static const char* goods(int f);

    Ref<AudioSource> aud;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    std::string claimed, unclaimed, claimed2, unclaimed2;   // tile pictures
    Ref<gm::inventory> inv;
    Ref<Image> showfill, showfill2, showfill3;
    ObjRef error;             // message panel
    Ref<herochoice> heroc;
    // Level fund
    int boughtlvl = 0;
    ObjRef buy1, buy3;
    int tierlvl = 0, tier2lvl = 0;
    ObjRef parent1, parent2;
    std::vector<Ref<smallhero>> showui1, showui2;
    Ref<Label> showtokenslvl;
    ObjRef notifiylvl;
    // Power fund
    int boughtpower = 0;
    ObjRef buy2, buy4;
    int tierpower = 0, tier2power = 0;
    ObjRef parent3, parent4;
    std::vector<Ref<smallhero>> showui3, showui4;
    Ref<Label> showtokenspower;
    ObjRef notifiypower;
    // Story fund
    int boughtst = 0;
    ObjRef buy5, buy6;
    int tierst = 0, tier2st = 0;
    ObjRef parent5, parent6;
    std::vector<Ref<smallhero>> showui5, showui6;
    Ref<Label> showtokenst;
    ObjRef notifiyst;

    // The scroll views of each fund's two rows: level, power, story.
    std::vector<Ref<ScrollView>> rect, rect2, rect3;

    ObjRef notifiygeneral;
    Ref<gm::power> power;
    Ref<idlebattle> idle;
    Ref<ygettconstant> yget;

    void open();
    void notfi();
    // The panel's first showing: each fund's rows scroll to its free row's next tier.
    void startrows();
    void claimnormal() { claim(0, false); }
    void claimsuper() { claim(0, true); }
    void claimnormalpower() { claim(1, false); }
    void claimsuperpower() { claim(1, true); }
    void claimnormalstory() { claim(2, false); }
    void claimsuperstory() { claim(2, true); }
    void buybp() { buy(0); }
    void buybppower() { buy(1); }
    void buybpstory() { buy(2); }
    void updtnormal() { draw(0, false); }
    void updtsuper() { draw(0, true); }
    void updtnormalpower() { draw(1, false); }
    void updtsuperpower() { draw(1, true); }
    void updtnormalstory() { draw(2, false); }
    void updtsuperstory() { draw(2, true); }

private:
    bool collected = false;   // tile lists gathered by the first open
    // Fund f: 0 level, 1 power, 2 story.
    bool reached(int f, int t) const;
    int& counter(int f, bool premium);
    int bought(int f) const;
    void claim(int f, bool premium);
    void buy(int f);
    void draw(int f, bool premium);
    void save(const std::string& key, int value);
};

}  // namespace gm

#pragma once
// The monthly battle pass: 50 tiers in a free and a premium row, claimed in order by
// tokens from missions or gold bars; the premium row is bought once a month.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class Purchaser;
class herochoice;
class ygettconstant;
class smallhero;
class empty;

class battlepass : public Comp<battlepass> {
public:
    static constexpr int kTiers = 50;
    static constexpr int kPerTier = 60;        // tokens per tier
    static constexpr int kCap = 3000;
    static constexpr int kDiamondsPerToken = 4;  // paid for tokens above the cap
    static constexpr int kPassPrice = 100;     // gold bars
    static constexpr int kTierPrice = 4;       // gold bars for kPerTier tokens

    int bptokens = 0;
    int boughtbp = 0;         // premium row bought this month
    ObjRef buy1, buy3;        // the premium offers
    int tier = 0;             // player key "bptier": free tiers claimed
    int tier2 = 0;            // player key "bptier2": premium tiers claimed
    Ref<AudioSource> aud;
    Ref<database> data;
    std::string claimed, unclaimed;     // free tile pictures
    ObjRef parent1;
    std::vector<Ref<smallhero>> showui1;
    ObjRef parent3;
    std::vector<Ref<gm::empty>> showui3;
    Ref<gm::inventory> inv;
    Ref<Label> showtimeleft;
    Ref<Image> showfill;
    std::string claimed2, unclaimed2;   // premium tile pictures
    ObjRef parent2;
    std::vector<Ref<smallhero>> showui2;
    ObjRef error;             // message panel
    Ref<Label> showtokens;
    ObjRef notifiy;           // red dot
    Ref<Purchaser> purch;
    Ref<herochoice> heroc;
    ObjRef parent5, parent6, parent7;   // amount labels: free row, premium row, extra
    std::vector<Ref<Image>> tickpic;
    std::vector<Ref<ScrollView>> scr;   // the rows' scroll views, moved together
    Ref<ygettconstant> yget;
    int doublez = 0;          // labels scaled this load: 1 by 3, 2 by 5
    int multiplier = 1;
    int ticketz = 0;          // last tier's ticket: 1 A, 2 S, 3 SS, 4 SSS; 0 not yet set

    void open();
    void notfi();
    void claimnormal();
    void claimsuper();
    void buybp();
    void buytier();
    void reset();
    void updtnormal();
    void updtsuper();
    // The panel's first showing: the rows scroll to the free row's next tier.
    void startrows();
    // The tiles of row `row` (parent1 or parent2) were just made: they take the scale and
    // the marks asked before.
    void rowsmade(const Object& row);

    // Tokens a row holding `t` claimed tiers needs for its next one.
    static int need(int t) { return kPerTier * t + kPerTier; }
    // The goods of tier t of a row: a counter name ("vip" for VIP points, "ticket" for the
    // last tier's ticket) and its amount at multiplier 1; `scaled` when the multiplier applies.
    struct reward {
        const char* key;
        int amount;
        bool scaled;
    };
    static reward freereward(int t);
    static reward superreward(int t);

private:
    bool collected = false;   // tile lists gathered by the first open
    int scale_ = 1;           // factor of the amount labels, for rows made later
    void drawrow(const std::vector<Ref<smallhero>>& tiles, int counter, const std::string& off, const std::string& on);
    void pay(const reward& r);
    void scalelabels(int f);
    void scalein(const ObjRef& parent, int f) const;
    void save(const std::string& key, int value);
};

}  // namespace gm

#pragma once
// Real-money offers and their bookkeeping: 18 packs with lifetime buy limits, 8 gold-bar
// bundles and five update-pack tiers, bought through the app store and delivered here;
// the recharge total and the VIP points they add; creator codes; the free pack and the
// first-purchase reward.
//
// A delivery (one store order) runs only after the player record is loaded, one at a
// time: it logs itself, makes sure the order was not granted before, then stores the
// goods, the counters and the order record as one update. The order is finished in the
// store once that update is stored; anything short of it leaves the order pending, to be
// delivered at the next start.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/widgets.h"

namespace gm {

class data;
class database;
class DataReader;
class herochoice;
class heroinv;
class inventory;
class ygettconstant;

class Purchaser : public Comp<Purchaser> {
public:
    static constexpr int kLimit1 = 3;     // deliveries of a pack counted in `pack`
    static constexpr int kLimit2 = 2;     // ... in `pack2`
    static constexpr int kTiers = 5;
    static constexpr int kMinCode = 3;    // a creator code this long gives the bonus

    // One offer as the data file gives it.
    struct offer {
        enum class family { pack, bundle, tier } kind = family::pack;
        int number = 0;                   // pack 1..18, bundle 1..8, tier 0..4
        std::string product, log, title;
        int list = 0, counter = -1;       // packs: counter `counter` of list 1 (pack) or 2 (pack2)
        std::vector<std::pair<std::string, int>> goods;
        int hero = -1;                    // a hero kind added to the roster
        int built = -1;                   // a fixed built hero 0..3 (heroinv::packmadness..3)
        int recharge = 0, vip = 0, bonus = 0;
        bool updtvipbefore = false;       // the VIP label refreshed between points and bonus
    };
    // Reads and checks the offers of the data file (throws DataError naming the entry).
    static std::vector<offer> readoffers(const DataReader& file);

    std::string xox;                      // product id of the offer being delivered
    std::vector<float> pack = std::vector<float>(13, 0);    // player keys pack0..pack12
    std::vector<float> pack2 = std::vector<float>(5, 0);    // player keys pack20..pack24
    // Buy controls, hidden when sold out; those of the level bands are made when their
    // holders are first shown or looked into.
    LateShows packs, packs2;
    Ref<AudioSource> audo;                // the purchase sound
    Ref<gm::inventory> inv;
    ObjRef bandupe;                       // the waiting overlay
    float rechargevalue = 0;              // whole number: the recharge total
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<gm::data> server;                 // session record: stringo[0] the user id
    DbRef reference;                      // the database root, set by rdy
    int firsts = 0;                       // first-purchase reward: 0, 1 claimable, 2 claimed
    ObjRef claim, claimed, ob;
    int checker = 0;                      // player key "vv": the update notice shown (2)
    int vip = 0;                          // VIP points
    int freepack = 0;                     // 1 once the free pack is claimed
    ObjRef updt;                          // the one-time update notice
    ObjRef updtpack;                      // the update-offer entry of the hub
    int updtpackint = 0;                  // update-pack progress 0..15
    ObjRef bought, bought2;               // update packs sold out; free pack claimed
    ObjRef firestz;                       // the first-purchase reward's entry
    Ref<herochoice> heroc;
    Ref<gm::heroinv> heroinv;
    std::vector<ObjRef> buyz;             // the five tier buy controls
    Ref<Label> showcode;                  // creator-code state
    std::string contentcode;              // the creator code in use, or empty
    ObjRef contentetner;                  // code entry panel
    Ref<InputField> inputx;
    ObjRef activecode;                    // shown while a code is in use

    Ref<ygettconstant> yget;              // text 1071
    std::vector<ObjRef> errors;           // message panels of the offer pages
    std::vector<offer> offers;            // scene data

    // --- purchases ---
    void buyer();
    void pack1rew() { deliver(offer::family::pack, 1); }
    void pack2rew() { deliver(offer::family::pack, 2); }
    void pack3rew() { deliver(offer::family::pack, 3); }
    void pack4rew() { deliver(offer::family::pack, 4); }
    void pack5rew() { deliver(offer::family::pack, 5); }
    void pack6rew() { deliver(offer::family::pack, 6); }
    void pack7rew() { deliver(offer::family::pack, 7); }
    void pack8rew() { deliver(offer::family::pack, 8); }
    void pack9rew() { deliver(offer::family::pack, 9); }
    void pack10rew() { deliver(offer::family::pack, 10); }
    void pack11rew() { deliver(offer::family::pack, 11); }
    void pack12rew() { deliver(offer::family::pack, 12); }
    void pack13rew() { deliver(offer::family::pack, 13); }
    void pack14rew() { deliver(offer::family::pack, 14); }
    void pack15rew() { deliver(offer::family::pack, 15); }
    void pack16rew() { deliver(offer::family::pack, 16); }
    void pack17rew() { deliver(offer::family::pack, 17); }
    void pack18rew() { deliver(offer::family::pack, 18); }
    void buy1() { deliver(offer::family::bundle, 1); }
    void buy2() { deliver(offer::family::bundle, 2); }
    void buy3() { deliver(offer::family::bundle, 3); }
    void buy4() { deliver(offer::family::bundle, 4); }
    void buy5() { deliver(offer::family::bundle, 5); }
    void buy6() { deliver(offer::family::bundle, 6); }
    void buy7() { deliver(offer::family::bundle, 7); }
    void buy8() { deliver(offer::family::bundle, 8); }
    void updtpackf() { deliver(offer::family::tier, 0); }
    void updtpackf1() { deliver(offer::family::tier, 1); }
    void updtpackf2() { deliver(offer::family::tier, 2); }
    void updtpackf3() { deliver(offer::family::tier, 3); }
    void updtpackf4() { deliver(offer::family::tier, 4); }
    bool senddata();
    void checkaz();
    void rdy();

    // Buy controls: the offer's product goes to the store unless it would fail its limit
    // test (or, for a tier, the roster is full).
    void buypack(int n);                  // pack 1..18
    void buygold(int n);                  // bundle 1..8
    void Buyupdatepack() { buytier(0); }
    void Buyupdatepack1() { buytier(1); }
    void Buyupdatepack2() { buytier(2); }
    void Buyupdatepack3() { buytier(3); }
    void Buyupdatepack4() { buytier(4); }

    // The store's orders: pending ones at start, completed buys later. Held until rdy.
    void listpending();
    void received(const StoreOrder& order);

    // --- creator codes, free pack, first-purchase reward ---
    void checkercode();
    void entercode();
    void addtocode(int amount);
    void buyfreepack();
    void claimfirst();

    // The offer of a family and number; null when the data has none.
    const offer* offerof(offer::family kind, int number) const;
    // Whether an offer would pass its limit test now.
    bool onsale(const offer& o) const;
    size_t waiting() const { return queue_.size(); }

private:
    void deliver(offer::family kind, int number);
    void writelog(const offer& o, std::function<void()> then);
    bool ordered(const std::string& product) const;   // an order of it waits for delivery
    void grant(const offer& o);
    void next();                          // the delivery is over: on to the next order
    void pump();
    void later();                         // the order stays pending: told, nothing granted
    void startbuy(const offer& o);
    void buytier(int k);
    void message(const std::string& text);
    std::string uid() const;
    std::string servername() const;
    DbRef purchases() const;              // serverXs/<server>/purchases/<uid>
    void save(const std::string& key, double value);
    void raise(const std::vector<std::pair<std::string, int>>& goods);

    bool loaded_ = false;                 // rdy has run
    bool busy_ = false;                   // a delivery runs
    std::deque<StoreOrder> queue_;
    StoreOrder current_;
    std::set<std::string> granted_;       // orders granted since this start
    std::set<std::string> held_;          // products of orders left for the next start
};

}  // namespace gm

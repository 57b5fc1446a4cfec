/*
 * Takes an offer from the buy control to the delivered goods. A buy call checks the offer's limit
 * and hands the product to the store; completed and pending orders meet in received, wait in
 * queue_, and pump takes them one at a time into current_. From there buyer picks the delivery
 * method by product id, deliver rules out a repeat, writelog stores the log, and grant changes the
 * counters and saves them. Most steps go on in callbacks, so busy_ stays set until next() clears
 * it and calls pump again. Nothing leaves the queue before rdy has run.
 */
#include "shops/Purchaser.h"

#include <algorithm>

#include "core/counters.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/guide.h"
#include "core/messagepanel.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "platform/engine.h"
#include "shops/trade.h"

namespace gm {

namespace {

constexpr const char* kLater = "Your purchase will be delivered at the next start";
constexpr const char* kFailed = "Purchase failed";
constexpr const char* kFull = "Hero inventory is full";
constexpr int kFullText = 1071;

// Tier k sells while the progress is at most 3k + 2.
int tierlimit(int k) { return 3 * k + 2; }

}  // namespace

// --- small helpers ---

std::string Purchaser::uid() const { return server ? server->stringo[0] : std::string(); }

std::string Purchaser::servername() const { return inv ? inv->servername : std::string(); }

// This node holds two kinds of children: log texts under a time key, written by writelog, and the
// value 1 under an order id, written by senddata. deliver takes the presence of an order id as
// proof that the order was granted.
DbRef Purchaser::purchases() const {
    return reference.child("serverXs").child(servername()).child("purchases").child(uid());
}

void Purchaser::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

void Purchaser::raise(const std::vector<std::pair<std::string, int>>& goods) {
    if (!inv) return;
    // Changes the counters in memory only; grant saves them afterwards. A key that walletcounter
    // does not know is skipped.
    for (const auto& [key, amount] : goods)
        if (int* c = walletcounter(*inv, key)) addto(*c, amount);
}

// The message goes to the offer page the player is on.
void Purchaser::message(const std::string& text) {
    for (const ObjRef& e : errors)
        if (e && e->parent() && e->parent()->activeInHierarchy()) return showmessage(e, text);
    // With no offer page active, the first panel gets the message rather than losing it.
    if (!errors.empty()) showmessage(errors.front(), text);
}

// The result points into offers, and deliver keeps it across its callbacks, so offers must not be
// changed while a delivery runs.
const Purchaser::offer* Purchaser::offerof(offer::family kind, int number) const {
    for (const offer& o : offers)
        if (o.kind == kind && o.number == number) return &o;
    return nullptr;
}

bool Purchaser::onsale(const offer& o) const {
    switch (o.kind) {
    case offer::family::pack: {
        const auto& list = o.list == 1 ? pack : pack2;
        // A counter of -1 becomes a huge index here, so a pack without a counter fails the size
        // test and is not on sale.
        const size_t i = static_cast<size_t>(o.counter);
        return i < list.size() && list[i] < (o.list == 1 ? kLimit1 : kLimit2);
    }
    case offer::family::bundle:
        return true;
    case offer::family::tier:
        // Tier 1 sells at progress 5 (3 * 1 + 2) and no longer at 6.
        return updtpackint <= tierlimit(o.number);
    }
    return false;
}

// --- buying ---

bool Purchaser::ordered(const std::string& product) const {
    // current_ keeps the last order after its delivery has ended, so it counts only while busy_ is
    // set.
    if (busy_ && current_.productid == product) return true;
    if (held_.count(product)) return true;
    return std::any_of(queue_.begin(), queue_.end(), [&](const StoreOrder& q) { return q.productid == product; });
}

void Purchaser::startbuy(const offer& o) {
    // Before rdy the limit counters are not loaded yet, and without a user id pump could not match
    // the order to its buyer.
    if (!loaded_ || uid().empty()) return;
    // An order of the offer not delivered yet could pass the offer's limit with this one.
    if (ordered(o.product)) return message(kLater);
    xox = o.product;
    show(bandupe);
    // The user and server travel with the order for pump to compare. On a completed buy the
    // overlay stays up and the delivery hides it; an answer that is neither completed nor failed
    // hides it without a message.
    engine().store().buy(o.product, uid(), servername(), safe([this](const StoreAnswer& a) {
        if (a.completed()) return received(a.order);
        show(bandupe, false);
        if (a.failed()) message(kFailed);
    }));
}

void Purchaser::buypack(int n) {
    // A pack at its limit would be paid for and never delivered.
    if (const offer* o = offerof(offer::family::pack, n); o && onsale(*o)) startbuy(*o);
}

void Purchaser::buygold(int n) {
    if (const offer* o = offerof(offer::family::bundle, n)) startbuy(*o);
}

void Purchaser::buytier(int k) {
    // Room is tested before payment. grant tests it again for offers that add a hero, as the
    // roster may have filled since.
    if (heroinv && heroinv->getcount() >= heroinv::slots) return message(kFull);
    if (const offer* o = offerof(offer::family::tier, k); o && onsale(*o)) startbuy(*o);
}

// --- orders ---

void Purchaser::listpending() {
    engine().store().pending(safe([this](const std::vector<StoreOrder>& orders) {
        for (const StoreOrder& o : orders) received(o);
    }));
}

void Purchaser::received(const StoreOrder& order) {
    queue_.push_back(order);
    pump();
}

void Purchaser::pump() {
    // An order for another user or server leaves the queue without being finished in the store. A
    // matching one sets busy_, which ends the loop unless the delivery is already over when buyer
    // returns; next() has then called pump from inside, and the condition is simply read afresh.
    while (loaded_ && !busy_ && !queue_.empty()) {
        current_ = queue_.front();
        queue_.pop_front();
        // Fixed before anything is written: the session's user, else the signed-in one.
        if (server && server->stringo[0].empty() && engine().hasAuth()) server->stringo[0] = engine().auth().currentUid();
        // An order is delivered only on the account and server it was bought for.
        if (uid().empty() || current_.uid != uid() || current_.server != servername()) continue;
        // Must be set before buyer runs, because deliver returns at once when no delivery is
        // running.
        busy_ = true;
        xox = current_.productid;
        buyer();
    }
}

void Purchaser::next() {
    busy_ = false;
    pump();
}

void Purchaser::later() {
    // startbuy refuses a product in held_, so a second order cannot be paid for while this one
    // waits.
    if (!current_.productid.empty()) held_.insert(current_.productid);
    show(bandupe, false);
    message(kLater);
    next();
}

void Purchaser::buyer() {
    using F = offer::family;
    // Position decides the method: pack n is at n - 1, bundle n at n - 1, tier k at k. The range
    // tests below must match the table lengths, or the index runs past the end.
    void (Purchaser::*const packops[])() = {
        &Purchaser::pack1rew,  &Purchaser::pack2rew,  &Purchaser::pack3rew,  &Purchaser::pack4rew,  &Purchaser::pack5rew,
        &Purchaser::pack6rew,  &Purchaser::pack7rew,  &Purchaser::pack8rew,  &Purchaser::pack9rew,  &Purchaser::pack10rew,
        &Purchaser::pack11rew, &Purchaser::pack12rew, &Purchaser::pack13rew, &Purchaser::pack14rew, &Purchaser::pack15rew,
        &Purchaser::pack16rew, &Purchaser::pack17rew, &Purchaser::pack18rew};
    void (Purchaser::*const goldops[])() = {&Purchaser::buy1, &Purchaser::buy2, &Purchaser::buy3, &Purchaser::buy4,
                                            &Purchaser::buy5, &Purchaser::buy6, &Purchaser::buy7, &Purchaser::buy8};
    void (Purchaser::*const tierops[])() = {&Purchaser::updtpackf, &Purchaser::updtpackf1, &Purchaser::updtpackf2,
                                            &Purchaser::updtpackf3, &Purchaser::updtpackf4};
    for (const offer& o : offers) {
        if (o.product != xox) continue;
        if (o.kind == F::pack && o.number >= 1 && o.number <= 18) return (this->*packops[o.number - 1])();
        if (o.kind == F::bundle && o.number >= 1 && o.number <= 8) return (this->*goldops[o.number - 1])();
        if (o.kind == F::tier && o.number >= 0 && o.number < kTiers) return (this->*tierops[o.number])();
    }
    // A product it does not sell: nothing is granted; the order stays with the store.
    show(bandupe, false);
    next();
}

void Purchaser::deliver(offer::family kind, int number) {
    const offer* o = offerof(kind, number);
    // The reward methods are public; called while no delivery runs, they grant nothing.
    if (!o || !busy_) return;
    const std::string id = current_.orderid;
    // Without an order id a grant could not be recorded or recognised later, so the order is
    // logged and put off.
    if (id.empty()) return writelog(*o, [this] { later(); });
    const auto done = [this, id] {
        engine().store().finish(id);
        show(bandupe, false);
        next();
    };
    // An order delivered before is only finished with the store: not logged or granted again.
    if (granted_.count(id)) return done();
    // granted_ covers only the current run; this read covers earlier ones. If it fails, a past
    // grant cannot be ruled out, so the order waits.
    purchases().child(id).get(safe([this, o, done](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return later();
        if (s.exists()) return done();
        writelog(*o, [this, o] { grant(*o); });
    }));
}

void Purchaser::writelog(const offer& o, std::function<void()> then) {
    // The log goes under the time, not the order id. Under the order id, a log whose grant never
    // followed would make deliver take the order as granted.
    const std::string key = events::timekey(engine().clock().now());
    // Logged before anything is granted; nothing goes on until the log is stored.
    purchases().child(key).set(Json(o.log), safe([this, then = std::move(then)](const DbResult& r) {
        if (!r.completed()) return later();
        then();
    }));
}

bool Purchaser::senddata() {
    if (server && server->stringo[0].empty() && engine().hasAuth()) server->stringo[0] = engine().auth().currentUid();
    // grant relies on this false to stop before any counter has changed.
    if (current_.orderid.empty()) return false;
    checkaz();
    if (data) data->sendvalue(purchases().child(current_.orderid), Json(1));
    return true;
}

void Purchaser::checkaz() {
    // Only 0 moves to 1, so a further purchase does not reopen a reward already claimed (2).
    if (firsts != 0) return;
    firsts = 1;
    save("firsts", firsts);
    show(claim);
}

void Purchaser::grant(const offer& o) {
    // A paid order is delivered even when its offer reached the limit meanwhile: the limit
    // stops new purchases, and the counter stays at it.
    const bool hero = o.hero >= 0 || o.built >= 0;
    // Leaves before the group opens and without finishing the order, so it stays with the store.
    if (hero && heroinv && heroinv->getcount() >= heroinv::slots) {
        show(bandupe, false);
        message(yget ? yget->gettext(kFullText) : std::string(kFull));
        return next();
    }
    // Copied because the callback may run after next() has put another order into current_.
    const std::string id = current_.orderid;
    // The grant, the counters and the order record are stored as one update; the store
    // hears of the delivery only once it is.
    database::group together(data.get(), safe([this, id](const DbResult& r) {
        if (r.completed()) engine().store().finish(id);
    }));
    if (!senddata()) {
        // Closed before later(), which can start the next order.
        together.close();
        return later();
    }
    granted_.insert(id);

    raise(o.goods);
    if (heroinv) {
        if (o.hero >= 0) heroinv->addhero(o.hero);
        void (heroinv::*const built[])() = {&heroinv::packmadness, &heroinv::packmadness1, &heroinv::packmadness2,
                                            &heroinv::packmadness3};
        if (o.built >= 0 && o.built < 4) (heroinv.get()->*built[o.built])();
    }
    rechargevalue += static_cast<float>(o.recharge);
    addto(vip, o.vip);
    const bool bonus = o.bonus > 0 && utf8Length(contentcode) >= kMinCode && !segmentError(contentcode);
    // updtvip runs once either way; the flag decides when. From 0 points with vip 100 and bonus
    // 10, it runs at 100 when updtvipbefore is set and at 110 when it is not.
    if (o.vip > 0 && heroc && (o.updtvipbefore || !bonus)) heroc->updtvip();
    if (bonus) {
        addto(vip, o.bonus);
        addtocode(o.recharge);
        if (!o.updtvipbefore && heroc) heroc->updtvip();
    }

    std::string counterkey;
    double countervalue = 0;
    if (o.kind == offer::family::pack) {
        auto& list = o.list == 1 ? pack : pack2;
        float& c = list[static_cast<size_t>(o.counter)];
        c = std::min(c + 1, static_cast<float>(o.list == 1 ? kLimit1 : kLimit2));
        // Counter 3 of the second list gives "pack23". The first list ends at "pack12", so the two
        // sets of keys do not collide.
        counterkey = (o.list == 1 ? "pack" : "pack2") + std::to_string(o.counter);
        countervalue = c;
    } else if (o.kind == offer::family::tier) {
        // Buying a higher tier skips the ones below: tier 2 at progress 1 is lifted to 6, then
        // counted to 7. The cap is 3 * 4 + 3 = 15, so a late tier 4 order at 15 stays there.
        if (o.number > 0) updtpackint = std::max(updtpackint, 3 * o.number);
        updtpackint = std::min(updtpackint + 1, 3 * (kTiers - 1) + 3);
        counterkey = "updtpackint";
        countervalue = updtpackint;
    }

    // Saves the new totals, not the amounts added, so this has to follow raise.
    if (inv)
        for (const auto& [key, amount] : o.goods)
            if (int* c = walletcounter(*inv, key)) save(key, *c);
    if (o.vip > 0) save("vip", vip);
    save("rechargevalue", rechargevalue);
    if (!counterkey.empty()) save(counterkey, countervalue);
    together.close();

    if (audo) audo->play();
    if (o.kind == offer::family::pack) {
        const size_t i = static_cast<size_t>(o.counter);
        if (o.list == 1 && pack[i] >= kLimit1) packs.set(i, false);
        if (o.list == 2 && pack2[i] >= kLimit2) packs2.set(i, false);
    } else if (o.kind == offer::family::tier && updtpackint >= tierlimit(o.number) + 1) {
        // Reached once progress has left the tier's range, for tier 1 at 6. The last tier hides
        // five controls, the others the first four.
        const size_t upto = o.number == kTiers - 1 ? 5 : 4;
        for (size_t i = 0; i < upto && i < buyz.size(); ++i) show(buyz[i], false);
        show(bought);
    }
    show(bandupe, false);
    next();
}

// --- after the load ---

void Purchaser::rdy() {
    // purchases() builds on this root, so it is set before the pump call at the end.
    reference = engine().db();
    for (size_t i = 0; i < pack.size() && i < packs.size(); ++i)
        if (pack[i] > kLimit1 - 1) packs.set(i, false);
    for (size_t i = 0; i < pack2.size() && i < packs2.size(); ++i)
        if (pack2[i] > kLimit2 - 1) packs2.set(i, false);

    switch (firsts) {
    case 0:
        show(claim, false);
        show(ob);
        show(claimed, false);
        break;
    case 1:
        show(claim);
        show(ob);
        show(claimed, false);
        break;
    case 2:
        show(claim, false);
        show(ob, false);
        show(claimed);
        show(firestz, false);
        break;
    default:
        break;
    }

    // Saving 2 makes this a one-time notice. Until tutorailstate reaches 3 nothing is saved, and
    // the next load tries again.
    if (checker != 2 && heroc && heroc->tutorailstate >= 3) {
        if (heroc->guide) heroc->guide->open();
        show(updt);
        checker = 2;
        save("vv", checker);
    }

    // The level picks the band and the progress tells whether it is used up: at level 100,
    // progress 5 still leaves something to buy and 6 does not. Without heroc the level counts as
    // 0, the lowest band.
    const float L = heroc ? heroc->level : 0;
    const int P = updtpackint;
    if (freepack == 1 && ((P >= 3 && L < 80) || (P >= 6 && L < 120) || (P >= 9 && L < 160) || (P >= 12 && L <= 300)))
        show(updtpack, false);
    if (freepack == 1) show(bought2);
    if ((P >= 3 && L < 80) || (P >= 6 && L < 120) || (P >= 9 && L < 160) || (P >= 12 && L < 250) ||
        (P >= 15 && L <= 300)) {
        for (size_t i = 0; i < buyz.size() && i < 5; ++i) show(buyz[i], false);
        show(bought);
    }
    checkercode();
    // Opens the queue last, when counters and controls are set; the pump call then delivers orders
    // that arrived during the load.
    loaded_ = true;
    pump();
}

}  // namespace gm

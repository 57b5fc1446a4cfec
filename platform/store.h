#pragma once
// The app store as the game sees it: buying a product by id and finishing delivered
// orders. Answers arrive as continuations on the game instance's loop, never inside the
// request.
//
// - A buy answers once (a store may answer a completed buy twice with the same order; the
//   game delivers each order once): completed with the order, failed with a reason, or
//   cancelled by the player.
// - A completed order stays pending, and is listed again at every start, until the game
//   finishes it. The game finishes an order only once its goods are stored.
// - An order carries the account (user id and server key) it was bought for.
#include <functional>
#include <string>
#include <vector>

namespace gm {

struct StoreOrder {
    std::string orderid;      // may be empty when the store gives none
    std::string productid;
    std::string uid, server;
    bool operator==(const StoreOrder&) const = default;
};

struct StoreAnswer {
    enum class Kind { Completed, Failed, Cancelled } kind = Kind::Completed;
    StoreOrder order;         // Completed
    std::string reason;       // Failed
    bool completed() const { return kind == Kind::Completed; }
    bool failed() const { return kind == Kind::Failed; }
    bool cancelled() const { return kind == Kind::Cancelled; }
};

using StoreFn = std::function<void(const StoreAnswer&)>;
using PendingFn = std::function<void(const std::vector<StoreOrder>&)>;

class Store {
public:
    virtual ~Store() = default;
    // The price the store shows for a product; empty for a product it does not sell.
    virtual std::string price(const std::string& productid) = 0;
    virtual void buy(const std::string& productid, const std::string& uid, const std::string& server,
                     StoreFn done) = 0;
    // The completed orders not yet finished, of every account, in the order bought.
    virtual void pending(PendingFn done) = 0;
    // The order is delivered: it is no longer listed as pending.
    virtual void finish(const std::string& orderid) = 0;
};

}  // namespace gm

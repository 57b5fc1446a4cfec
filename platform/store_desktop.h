#pragma once
// The desktop stand-in for the app store: no real payment is ever taken. A buy shows a
// payment sheet over the scene ("Pay", "Decline", "Cancel", "Pay and deliver twice");
// its catalogue (product ids and shown prices) is the scene data file store.json and
// its orders live in the data folder (store-orders.json), so that a paid order not yet
// finished is pending again at the next start.
//
// Tests script the answers instead: each queued outcome answers the next buy, on a later
// frame, without the sheet.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene.h"
#include "platform/store.h"

namespace gm {

class Engine;

class DesktopStore : public Store {
public:
    static constexpr const char* kCatalogue = "store.json";
    static constexpr const char* kOrders = "store-orders.json";
    static constexpr int kSheetOrder = 30;   // drawn over every panel of the game

    explicit DesktopStore(Engine& engine) : engine_(engine) {}

    std::string price(const std::string& productid) override;
    void buy(const std::string& productid, const std::string& uid, const std::string& server,
             StoreFn done) override;
    void pending(PendingFn done) override;
    void finish(const std::string& orderid) override;

    // Reads and checks the catalogue; throws DataError naming the file and the entry.
    void loadCatalogue();

    // --- scripted answers (tests) ---
    struct Outcome {
        enum class Kind {
            Pay,            // completed with a new order
            PayWithoutId,   // completed, but the order has no id (and is not kept)
            Fail,           // failed with `detail` as the reason
            Cancel,         // cancelled by the player
            Replay,         // completed with the earlier order `detail` (the last one when empty)
        } kind = Kind::Pay;
        std::string detail;
    };
    void queue(Outcome o) { scripted_.push_back(std::move(o)); }
    size_t queued() const { return scripted_.size(); }
    // Every order kept, finished ones included, in the order bought.
    struct Kept {
        StoreOrder order;
        bool finished = false;
    };
    std::vector<Kept> orders() const;

    // --- the payment sheet (front ends and tests tap its buttons) ---
    bool sheetShown() const { return sheet_.valid(); }

private:
    struct Product {
        std::string title, price;
    };
    enum class Choice { Pay, Decline, Cancel, PayTwice };

    void answer(const StoreFn& done, StoreAnswer a, int times = 1);
    void showSheet(const std::string& productid, const std::string& uid, const std::string& server);
    void chosen(Choice c);
    // Completes a new order: kept in the orders file first; false when it cannot be kept.
    bool complete(const std::string& productid, const std::string& uid, const std::string& server, StoreOrder& out);
    nlohmann::json readOrders() const;
    bool writeOrders(const nlohmann::json& j) const;

    Engine& engine_;
    std::optional<std::map<std::string, Product>> catalogue_;
    std::deque<Outcome> scripted_;
    ObjRef sheet_;
    StoreFn sheetDone_;
    std::string sheetProduct_, sheetUid_, sheetServer_;
};

}  // namespace gm

#include "platform/store_desktop.h"

#include <random>

#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kSheetTitle = "Test store: no real payment";

// Order ids must stand as one database key: letters, digits and "-" only.
std::string newOrderId(int64_t n) {
    static const char* hex = "0123456789abcdef";
    std::random_device rd;
    std::string tail;
    for (int i = 0; i < 8; ++i) tail += hex[rd() % 16];
    return "T" + std::to_string(n) + "-" + tail;
}

StoreOrder orderOf(const nlohmann::json& o) {
    StoreOrder out;
    out.orderid = o.value("orderid", "");
    out.productid = o.value("productid", "");
    out.uid = o.value("uid", "");
    out.server = o.value("server", "");
    return out;
}

}  // namespace

void DesktopStore::loadCatalogue() {
    if (catalogue_) return;
    const DataReader products = DataReader(kCatalogue, engine_.data().load(kCatalogue)).at("products");
    if (!products.raw().is_object() || products.size() == 0) products.fail("expected products by id");
    std::map<std::string, Product> c;
    for (const auto& item : products.raw().items()) {
        const DataReader p = products.at(item.key());
        Product prod{p.at("title").text(), p.at("price").text()};
        if (prod.price.empty()) p.at("price").fail("a shown price is needed");
        c.emplace(item.key(), std::move(prod));
    }
    catalogue_ = std::move(c);
}

std::string DesktopStore::price(const std::string& productid) {
    loadCatalogue();
    auto it = catalogue_->find(productid);
    return it == catalogue_->end() ? std::string() : it->second.price;
}

nlohmann::json DesktopStore::readOrders() const {
    const std::optional<std::string> text = engine_.device().readFile(kOrders);
    nlohmann::json j;
    if (text) {
        j = nlohmann::json::parse(*text, nullptr, false);
        // A damaged file is kept aside rather than written over: its orders may be paid.
        if (j.is_discarded() || !j.is_object() || !j.contains("orders") || !j["orders"].is_array()) {
            engine_.device().writeFile(std::string(kOrders) + ".damaged", *text);
            j = nlohmann::json();
        }
    }
    if (!j.is_object()) j = {{"next", 1}, {"orders", nlohmann::json::array()}};
    return j;
}

bool DesktopStore::writeOrders(const nlohmann::json& j) const { return engine_.device().writeFile(kOrders, j.dump(2)); }

std::vector<DesktopStore::Kept> DesktopStore::orders() const {
    std::vector<Kept> out;
    const nlohmann::json j = readOrders();
    for (const auto& o : j["orders"]) out.push_back({orderOf(o), o.value("finished", false)});
    return out;
}

void DesktopStore::answer(const StoreFn& done, StoreAnswer a, int times) {
    if (!done) return;
    for (int i = 0; i < times; ++i) engine_.loop().post([done, a] { done(a); });
}

bool DesktopStore::complete(const std::string& productid, const std::string& uid, const std::string& server,
                            StoreOrder& out) {
    nlohmann::json j = readOrders();
    const int64_t n = j.value("next", int64_t{1});
    out = {newOrderId(n), productid, uid, server};
    j["next"] = n + 1;
    j["orders"].push_back({{"orderid", out.orderid}, {"productid", productid}, {"uid", uid}, {"server", server},
                           {"finished", false}});
    return writeOrders(j);
}

void DesktopStore::buy(const std::string& productid, const std::string& uid, const std::string& server,
                       StoreFn done) {
    loadCatalogue();
    using K = StoreAnswer::Kind;
    auto failed = [](std::string why) {
        StoreAnswer a;
        a.kind = K::Failed;
        a.reason = std::move(why);
        return a;
    };
    if (!catalogue_->count(productid)) return answer(done, failed("unknown product " + productid));
    if (sheet_) return answer(done, failed("another purchase is under way"));
    if (scripted_.empty()) {
        sheetDone_ = std::move(done);
        return showSheet(productid, uid, server);
    }
    const Outcome o = scripted_.front();
    scripted_.pop_front();
    StoreAnswer a;
    switch (o.kind) {
    case Outcome::Kind::Pay:
        if (!complete(productid, uid, server, a.order)) a = failed("the order could not be kept");
        break;
    case Outcome::Kind::PayWithoutId:
        a.order = {std::string(), productid, uid, server};
        break;
    case Outcome::Kind::Fail:
        a = failed(o.detail.empty() ? "payment declined" : o.detail);
        break;
    case Outcome::Kind::Cancel:
        a.kind = K::Cancelled;
        break;
    case Outcome::Kind::Replay: {
        const std::vector<Kept> kept = orders();
        const Kept* found = nullptr;
        for (const Kept& k : kept)
            if (o.detail.empty() || k.order.orderid == o.detail) found = &k;
        if (found) a.order = found->order;
        else a = failed("no earlier order " + o.detail);
        break;
    }
    }
    answer(done, a);
}

void DesktopStore::pending(PendingFn done) {
    std::vector<StoreOrder> open;
    for (const Kept& k : orders())
        if (!k.finished) open.push_back(k.order);
    if (done) engine_.loop().post([done, open] { done(open); });
}

void DesktopStore::finish(const std::string& orderid) {
    if (orderid.empty()) return;
    nlohmann::json j = readOrders();
    bool changed = false;
    for (auto& o : j["orders"])
        if (o.value("orderid", "") == orderid && !o.value("finished", false)) {
            o["finished"] = true;
            changed = true;
        }
    if (changed) writeOrders(j);
}

// --- the payment sheet ---

void DesktopStore::showSheet(const std::string& productid, const std::string& uid, const std::string& server) {
    sheetProduct_ = productid;
    sheetUid_ = uid;
    sheetServer_ = server;
    const Product& p = catalogue_->at(productid);
    Object& sheet = engine_.scene().create("storesheet");
    sheet.sortingOrder = kSheetOrder;
    sheet.setBlocking(true);
    sheet.addChild("title").add<Label>(kSheetTitle);
    sheet.addChild("product").add<Label>(p.title + " " + p.price);
    const std::pair<const char*, std::pair<const char*, Choice>> buttons[] = {
        {"pay", {"Pay", Choice::Pay}},
        {"decline", {"Decline", Choice::Decline}},
        {"cancel", {"Cancel", Choice::Cancel}},
        {"twice", {"Pay and deliver twice", Choice::PayTwice}},
    };
    for (const auto& [name, what] : buttons) {
        Object& b = sheet.addChild(name);
        b.add<Button>([this, c = what.second] { chosen(c); });
        b.addChild("text").add<Label>(what.first);
    }
    sheet_ = sheet;
}

void DesktopStore::chosen(Choice c) {
    StoreFn done = std::move(sheetDone_);
    sheetDone_ = {};
    if (sheet_) engine_.scene().destroy(sheet_.get());
    sheet_ = nullptr;
    StoreAnswer a;
    switch (c) {
    case Choice::Pay:
    case Choice::PayTwice:
        if (!complete(sheetProduct_, sheetUid_, sheetServer_, a.order)) {
            a.kind = StoreAnswer::Kind::Failed;
            a.reason = "the order could not be kept";
        }
        break;
    case Choice::Decline:
        a.kind = StoreAnswer::Kind::Failed;
        a.reason = "payment declined";
        break;
    case Choice::Cancel:
        a.kind = StoreAnswer::Kind::Cancelled;
        break;
    }
    answer(done, a, c == Choice::PayTwice && a.completed() ? 2 : 1);
}

}  // namespace gm

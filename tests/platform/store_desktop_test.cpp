/*
 * Drives the desktop store through an engine on a temporary folder and checks buying, pending
 * orders and a damaged orders file. Buying a known product puts up a sheet whose buttons decide
 * the outcome, or uses an outcome queued beforehand; either way the answer is collected only once
 * a frame is advanced. Paid orders are kept in the data folder, so a second engine on the same
 * folder finds what the first left open. Each test declares the folder before the engine that uses
 * it, so the folder is removed last.
 */
#include "platform/store_desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

struct Phone {
    // The lambda reads dir while engine is being built, which works because dir is declared before
    // engine and is therefore already set.
    explicit Phone(fs::path d) : dir(std::move(d)), engine([&] {
        EngineOptions o;
        o.dataDir = dir;
        return o;
    }()) {}
    DesktopStore& store() { return dynamic_cast<DesktopStore&>(engine.store()); }
    std::vector<StoreAnswer> answers;
    // The callback holds this object's address, so a phone must stay in place until its last
    // answer has arrived.
    StoreFn collect() {
        return [this](const StoreAnswer& a) { answers.push_back(a); };
    }
    // Asks the store and advances one frame for the reply; done tells an empty list from a
    // callback that did not run.
    std::vector<StoreOrder> pending() {
        std::vector<StoreOrder> out;
        bool done = false;
        store().pending([&](const std::vector<StoreOrder>& o) {
            out = o;
            done = true;
        });
        engine.advanceFrames(1);
        EXPECT_TRUE(done);
        return out;
    }
    void tap(const std::string& path) { engine.scene().find(path)->get<Button>()->tap(); }
    fs::path dir;
    Engine engine;
};

struct Folder {
    Folder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string rather
        // than a literal.
        std::string t = (fs::temp_directory_path() / "gm-store-XXXXXX").string();
        dir = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(dir); }
    fs::path dir;
};

TEST(DesktopStore, SheetChoicesAnswerOnALaterFrame) {
    struct Case {
        const char* button;
        std::vector<StoreAnswer::Kind> answers;
        size_t pending;
    };
    using K = StoreAnswer::Kind;
    const Case cases[] = {
        {"storesheet/pay", {K::Completed}, 1},
        {"storesheet/decline", {K::Failed}, 0},
        {"storesheet/cancel", {K::Cancelled}, 0},
        {"storesheet/twice", {K::Completed, K::Completed}, 1},
    };
    for (const Case& c : cases) {
        Folder f;
        Phone p(f.dir);
        EXPECT_EQ(p.store().price("pack17"), "US$ 39.99");
        p.store().buy("pack17", "u1", "server2", p.collect());
        ASSERT_TRUE(p.store().sheetShown());
        EXPECT_EQ(p.engine.scene().find("storesheet/product")->get<Label>()->text(), "U-HERO PACK US$ 39.99");
        // A second buy while the sheet is up is refused.
        p.store().buy("gems1", "u1", "server2", p.collect());
        p.engine.advanceFrames(1);
        ASSERT_EQ(p.answers.size(), 1u);
        EXPECT_TRUE(p.answers[0].failed());
        // Drops the refusal of the second buy, so the counts below cover only what the tapped
        // button brings.
        p.answers.clear();
        p.tap(c.button);
        EXPECT_TRUE(p.answers.empty()) << "not inside the tap";
        p.engine.advanceFrames(1);
        EXPECT_FALSE(p.store().sheetShown());
        ASSERT_EQ(p.answers.size(), c.answers.size()) << c.button;
        for (size_t i = 0; i < c.answers.size(); ++i) EXPECT_EQ(p.answers[i].kind, c.answers[i]) << c.button;
        if (!c.answers.empty() && p.answers[0].completed()) {
            const StoreOrder& o = p.answers[0].order;
            EXPECT_EQ(o.productid, "pack17");
            EXPECT_EQ(o.uid, "u1");
            EXPECT_EQ(o.server, "server2");
            EXPECT_FALSE(o.orderid.empty());
            EXPECT_EQ(o.orderid.find_first_of("./#$[]"), std::string::npos);
            if (c.answers.size() == 2) {
                EXPECT_EQ(p.answers[1].order, o) << "the same order twice";
            }
        }
        // Two answers for one order leave one pending entry: storesheet/twice gives two Completed
        // answers but a count of 1.
        EXPECT_EQ(p.pending().size(), c.pending) << c.button;
    }
}

TEST(DesktopStore, UnknownProductFails) {
    Folder f;
    Phone p(f.dir);
    EXPECT_EQ(p.store().price("pack18"), "");
    p.store().buy("pack18", "u1", "server1", p.collect());
    p.engine.advanceFrames(1);
    ASSERT_EQ(p.answers.size(), 1u);
    EXPECT_TRUE(p.answers[0].failed());
    EXPECT_FALSE(p.store().sheetShown());
}

TEST(DesktopStore, OrdersStayPendingAcrossStartsUntilFinished) {
    Folder f;
    std::string first;
    {
        Phone p(f.dir);
        // One outcome is queued for each buy below, so both are answered in the same frame with no
        // sheet button tapped.
        p.store().queue({DesktopStore::Outcome::Kind::Pay, {}});
        p.store().queue({DesktopStore::Outcome::Kind::Pay, {}});
        p.store().buy("gems1", "u1", "server1", p.collect());
        p.store().buy("gems2", "u1", "server1", p.collect());
        p.engine.advanceFrames(1);
        ASSERT_EQ(p.answers.size(), 2u);
        first = p.answers[0].order.orderid;
        EXPECT_NE(first, p.answers[1].order.orderid);
    }
    // The first engine went out of scope above, so these orders can only have come from the
    // folder.
    Phone again(f.dir);
    auto open = again.pending();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].orderid, first);
    again.store().finish(first);
    EXPECT_EQ(again.pending().size(), 1u);
    // A replay hands an earlier order again, finished or not.
    again.store().queue({DesktopStore::Outcome::Kind::Replay, first});
    again.store().buy("gems1", "u1", "server1", again.collect());
    again.engine.advanceFrames(1);
    ASSERT_EQ(again.answers.size(), 1u);
    EXPECT_EQ(again.answers[0].order.orderid, first);
}

TEST(DesktopStore, DamagedOrdersFileIsKeptAside) {
    Folder f;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the engine starts.
    std::ofstream(f.dir / "store-orders.json") << "{not json";
    Phone p(f.dir);
    EXPECT_TRUE(p.pending().empty());
    EXPECT_TRUE(fs::exists(f.dir / "store-orders.json.damaged"));
}

}  // namespace
}  // namespace gm

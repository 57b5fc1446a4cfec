// The shop's item rows carry the labels of the shop's label list that shops.json names for
// each item: they follow the language, and a wrong or shared label stops the start.
#include "shops/itemlabels.h"

#include <gtest/gtest.h>
#include "testpaths.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../progression/trackerworld.h"
#include "app/main_scene.h"
#include "gear/inventory.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "scenerefusal.h"
#include "texts/build_texts.h"
#include "texts/translation.h"

namespace gm {
namespace {

namespace fs = std::filesystem;
using test::TrackerWorld;

const std::string S = "mainob/shop/screen/";

void settle(TrackerWorld& w) {
    w.engine.advanceSeconds(1.1);
    w.engine.advanceFrames(2);
}

// Every label's text below the shop panel, by path.
std::map<std::string, std::string> shoptexts(TrackerWorld& w) {
    std::map<std::string, std::string> out;
    std::function<void(const Object&)> walk = [&](const Object& o) {
        if (const Label* l = o.get<Label>()) out[o.path()] = l->text();
        for (const auto& c : o.children()) walk(*c);
    };
    walk(*w.find("mainob/shop/screen"));
    return out;
}

struct Shown {
    const char* path;
    const char* english;
    const char* turkish;
};

// Names come from the numbered texts of the goods, in the table's item order, not the
// page's; the fixed words are the rows' own or copies of them.
const Shown kShown[] = {
    {"items/offer5/name", "Health Book", "Sağlık Defteri"},
    {"items/offer24/name", "GOLD", "altın"},
    {"items/offer0/pricetitle", "Price:", "Fiyat:"},
    {"items/offer30/text", "BUY", "SATIN AL"},
    {"sshop/item21/buy/name", "Legendary Scroll", "Efsane Parşömeni"},
    {"sshop/item10/buy/pricetitle", "Price:", "Fiyat:"},
    {"sshop/item1/buy/text", "BUY", "SATIN AL"},
    {"sshop/item1/bought/text", "BOUGHT", "SATIN ALDI"},
    {"sshop/item31/buy/pricetitle", "Price:", "Fiyat:"},
    {"sshop/item40/buy/name", "SSS-Hero Ticket", "SSS-kahraman bileti"},
    {"sshop/item40/bought/text", "BOUGHT", "SATIN ALDI"},
    {"tickets/buyticket4/name", "U-Hero Ticket", "U-Kahraman Bileti"},
    {"tickets/buyticket1/text", "BUY", "SATIN AL"},
    {"tickets/info", "Tickets bought will appear in your inventory.", "Satın alınan biletler envanterinizde görünür."},
    {"exchange/exchange5/name", "Transcend Book", "kitabın ötesinde"},
    {"exchange/exchange0/pricetitle", "Price:", "Fiyat:"},
};

TEST(ShopLabels, ItemRowsFollowTheLanguageAndABackSwitchShowsTheEnglishStart) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    for (const Shown& s : kShown) EXPECT_EQ(w.label(S + s.path), s.english) << s.path;
    EXPECT_EQ(w.label("mainob/giftcodes/screen/info"), "Gift codes can be found in the discord server.");
    const std::map<std::string, std::string> english = shoptexts(w);

    translation& t = w.comp<translation>("texts");
    t.changelang(3);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(S + "items/offer0/pricetitle"), "Price:") << "the shop is not shown yet";
    w.tap("mainob/shop/enter");
    w.engine.advanceFrames(1);
    for (const Shown& s : kShown) EXPECT_EQ(w.label(S + s.path), s.turkish) << s.path;
    EXPECT_EQ(w.label("mainob/giftcodes/screen/info"), "Hediye kodları discord sunucusunda bulunabilir.");

    t.changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(shoptexts(w), english);
}

// The exchange and ticket pages are made when first shown: a switch of language meanwhile
// is what they show, their added info line included, and the exchange reads the wallet
// as it is at the opening.
TEST(ShopLabels, PagesMadeWhenShownFollowTheLanguageSetMeanwhile) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    struct Page {
        const char* page;
        const char* tab;
    };
    const Page pages[] = {{"exchange", "tab1"}, {"tickets", "tab3"}};
    for (const Page& p : pages) EXPECT_TRUE(w.find(S + p.page)->childrenWaiting()) << p.page;
    w.comp<translation>("texts").changelang(3);
    w.engine.advanceFrames(1);
    w.comp<inventory>("mainob/inventory").book1 = 6;
    w.tap("mainob/shop/enter");
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        EXPECT_TRUE(w.find(S + p.page)->childrenWaiting()) << "the items page shows first";
        w.tap(S + p.tab);
        w.engine.advanceFrames(1);
        EXPECT_FALSE(w.find(S + p.page)->childrenWaiting());
        for (const Shown& s : kShown) {
            if (std::string(s.path).rfind(std::string(p.page) + "/", 0) == 0) {
                EXPECT_EQ(w.label(S + s.path), s.turkish) << s.path;
            }
        }
    }
    EXPECT_EQ(w.label(S + "exchange/showres/0"), "6");
}

// The item rows, the pages' info lines and the holder take every row of the list.
TEST(ShopLabels, EveryRowOfTheShopListIsBound) {
    TrackerWorld w;
    std::vector<std::string> unbound;
    for (const std::string& p : bindingproblems(w.engine.scene(), w.comp<translation>("texts"), &unbound))
        ADD_FAILURE() << p;
    for (const std::string& u : unbound) EXPECT_NE(u.rfind("list 3 ", 0), 0u) << u;
}

// Rows the list has no name for show the goods' icon; those it has no labels for at all
// show their goods and price without the fixed words.
TEST(ShopLabels, RowsWithoutANameShowTheGoodsIcon) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    struct Row {
        const char* path;
        const char* icon;
        bool words;
    };
    for (const Row& r : {Row{"sshop/item36/buy/", "icon-vip", true}, Row{"exchange/exchange0/", "icon-lava", true},
                         Row{"sshop/item41/buy/", "icon-awakenbooks", false}}) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(w.find(S + r.path + "name"), nullptr);
        EXPECT_EQ(w.comp<Image>(S + r.path + "icon").sprite, r.icon);
        EXPECT_EQ(w.find(S + r.path + "pricetitle") != nullptr, r.words);
        EXPECT_EQ(w.find(S + r.path + "text") != nullptr, r.words);
    }
    EXPECT_EQ(w.label(S + "sshop/item41/buy/price"), "150000");
    EXPECT_EQ(w.label(S + "sshop/item41/buy/amount"), "x3000");
    EXPECT_EQ(w.find(S + "sshop/item41/bought/text"), nullptr);
}

// A language without texts empties the goods names, which every language writes, and
// leaves the fixed words.
TEST(ShopLabels, ALanguageWithoutTextsEmptiesOnlyTheNames) {
    TrackerWorld w;
    ASSERT_TRUE(w.loadrecord(Json::object()));
    settle(w);
    w.comp<translation>("texts").changelang(5);
    w.tap("mainob/shop/enter");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.label(S + "items/offer5/name"), "");
    EXPECT_EQ(w.label(S + "sshop/item40/buy/name"), "");
    EXPECT_EQ(w.label(S + "items/offer5/pricetitle"), "Price:");
    EXPECT_EQ(w.label(S + "sshop/item40/bought/text"), "BOUGHT");
}

TEST(ShopLabels, AWrongOrSharedLabelStopsTheStartNamingTheItem) {
    using J = nlohmann::json;
    struct Case {
        const char* name;
        std::function<void(J&)> breakit;
        const char* says;
    };
    const Case cases[] = {
        {"another_goods_name", [](J& j) { j["shop"]["offers"][0]["labels"]["name"] = 53; },
         "shops.json: shop.offers[0].labels.name: label 53 does not name \"gold\""},
        {"name_the_languages_overwrite", [](J& j) { j["exshop"]["exchanges"][0]["labels"]["name"] = 322; },
         "exshop.exchanges[0].labels.name: label 322 does not name \"lava\""},
        {"name_on_a_fixed_word", [](J& j) { j["ushop"]["tickets"][0]["labels"]["name"] = 320; },
         "ushop.tickets[0].labels.name: label 320 does not name \"tickets\""},
        {"shared_with_another_page", [](J& j) { j["sshop"]["items"][1]["labels"]["buy"] = 52; },
         "sshop.items[1].labels.buy: label 52 is another item's"},
        {"past_the_list", [](J& j) { j["exshop"]["exchanges"][6]["labels"]["buy"] = 342; },
         "exshop.exchanges[6].labels.buy: list 3 writes no label 342"},
        {"the_unwritten_label", [](J& j) { j["sshop"]["items"][35]["labels"]["name"] = 292; },
         "list 3 writes no label 292"},
        {"unknown_part", [](J& j) { j["ushop"]["tickets"][3]["labels"]["title"] = 317; },
         "ushop.tickets[3].labels: no label \"title\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = test::mainSceneRefusal("shops.json", c.breakit);
        EXPECT_NE(refusal.find(c.says), std::string::npos) << (refusal.empty() ? "accepted" : refusal);
    }
}

}  // namespace
}  // namespace gm

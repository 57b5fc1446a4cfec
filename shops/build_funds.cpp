/*
 * Builds the funds panel and wires it to a funds object: first the references and red dots, then
 * one confirm dialog per fund, then a block of progress, rows and buttons for each fund. The three
 * funds, level, power and story, are told apart only by an index from 0 to 2, which the dialogs,
 * the block table and the funds functions share. Buttons reach the object through ref, while the
 * table holds pointers into its fields, so the loop fills them in directly.
 */
#include "shops/build_funds.h"

#include <string>

#include "core/build_helpers.h"
#include "core/build_screen.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/build_track.h"
#include "shops/funds.h"

namespace gm {

void buildFunds(funds& f, database& data, inventory& inv, herochoice& heroc, power& pw, idlebattle& idle,
                const Ref<ygettconstant>& yget) {
    f.data = data;
    f.inv = inv;
    f.heroc = heroc;
    f.power = pw;
    f.idle = idle;
    f.yget = yget;
    f.claimed = "fundclaimed";
    f.unclaimed = "fundunclaimed";
    f.claimed2 = "fundclaimed2";
    f.unclaimed2 = "fundunclaimed2";

    Object& root = f.object();
    const Ref<funds> ref(f);
    f.notifiygeneral = hidden(root, "notifiygeneral");
    Object& screen = enteredscreen(root, ref, "Funds");
    f.aud = screen.addChild("aud").add<AudioSource>();
    f.error = messagepanel(screen);
    f.notifiylvl = hidden(screen, "notifiylvl");
    f.notifiypower = hidden(screen, "notifiypower");
    f.notifiyst = hidden(screen, "notifiyst");

    // The premium offers ask first; the dialog's answer buys.
    const std::pair<const char*, void (funds::*)()> offers[] = {
        {"levelconfirm", &funds::buybp}, {"powerconfirm", &funds::buybppower}, {"storyconfirm", &funds::buybpstory}};
    // Indexed like offers, and filled before the blocks are built because their offer buttons copy
    // the dialog's reference.
    ObjRef asks[3];
    for (int i = 0; i < 3; ++i) {
        // The order of offers must match the fund index, as goods(i) and premiumamount(i) are
        // asked with the same i. A swapped entry would show one fund's goods and buy another.
        auto [name, op] = offers[i];
        Object& d = confirmdialog(screen, name, "confirm", "Buy x50", funds::goods(i),
                                  tapto(ref, [op](funds& x) { (x.*op)(); }));
        // What the premium row pays in all.
        d.child("worth")->get<Label>()->setText(std::to_string(funds::premiumamount(i) * funds::kTiers));
        asks[i] = d;
    }

    // Each fund stands as one block: its name, its progress, its free row with its claim, the
    // premium offer, the premium row with its claim; each tile shows what its tier needs and pays.
    struct fund {
        // In the paired fields claims and rows, entry 0 is the free row and entry 1 the premium
        // row. The two buys are offers of the same premium row, and view collects the scroll views
        // of both rows.
        const char* group;
        const char* title;
        const char* premium;
        const char* icon;
        Ref<Image>* fill;
        Ref<Label>* count;
        const char* buys[2];
        std::pair<const char*, void (funds::*)()> claims[2];
        ObjRef* buyrefs[2];
        ObjRef* rows[2];
        std::vector<Ref<ScrollView>>* view;
    };
    // Listed in fund index order. The pointers lead to fields of f, so the table can be const and
    // live only for this call while the values written through it remain in f.
    const fund all[] = {
        {"level", "leveltitle", "levelpremium", "icon-level", &f.showfill, &f.showtokenslvl, {"buy1", "buy3"},
         {{"claimnormal", &funds::claimnormal}, {"claimsuper", &funds::claimsuper}}, {&f.buy1, &f.buy3},
         {&f.parent1, &f.parent2}, &f.rect},
        {"power", "powertitle", "powerpremium", "icon-power", &f.showfill2, &f.showtokenspower, {"buy2", "buy4"},
         {{"claimnormalpower", &funds::claimnormalpower}, {"claimsuperpower", &funds::claimsuperpower}},
         {&f.buy2, &f.buy4}, {&f.parent3, &f.parent4}, &f.rect2},
        {"story", "storytitle", "storypremium", "icon-stage", &f.showfill3, &f.showtokenst, {"buy5", "buy6"},
         {{"claimnormalstory", &funds::claimnormalstory}, {"claimsuperstory", &funds::claimsuperstory}},
         {&f.buy5, &f.buy6}, {&f.parent5, &f.parent6}, &f.rect3},
    };
    for (int i = 0; i < 3; ++i) {
        const fund& d = all[i];
        Object& g = screen.addChild(d.group);
        label(g, d.title);
        Object& progress = g.addChild("progress");
        *d.fill = progress.addChild("showfill").add<Image>();
        *d.count = label(progress, "count");
        (*d.count)->object().add<Image>(d.icon);
        // Called with 0 for the free row and 1 for the premium row, which serves as index into
        // claims and rows and as part of the name: the story fund's premium row is 2 * 2 + 1 + 1,
        // parent6.
        auto row = [&](int premium) {
            Object& c = g.addChild(d.claims[premium].first);
            c.add<Button>(tapto(ref, [op = d.claims[premium].second](funds& x) { (x.*op)(); }));
            label(c, "text", "Claim");
            Object& parent = g.addChild("parent" + std::to_string(2 * i + premium + 1));
            // A free tile shows half the premium amount, rounded down by the integer division.
            const int amount = premium ? funds::premiumamount(i) : funds::premiumamount(i) / 2;
            // What the tier needs, then what it pays.
            d.view->emplace_back(tilerow(parent, funds::kTiers, premium ? f.claimed2 : f.claimed,
                                         [i, amount, icon = std::string(d.icon)](Object& tile, int t) {
                                             // A row's tiles can be made after this function has
                                             // returned, so the callback holds its own copies of
                                             // the index, amount and icon and not a reference to
                                             // the table entry.
                                             label(tile, "need", std::to_string(funds::need(i, t)))->object().add<Image>(icon);
                                             label(tile, "amount", std::to_string(amount))
                                                 ->object()
                                                 .add<Image>(std::string("icon-") + funds::goods(i));
                                         }));
            *d.rows[premium] = parent;
        };
        // The calls from here on fix the order of the block's children: free row, premium title,
        // offers, premium row.
        row(0);
        label(g, d.premium);
        for (const char* name : d.buys) {
            Object& c = g.addChild(name);
            // Only opens the dialog; the purchase hangs on the dialog's confirm button. Both
            // offers of a fund open the same one.
            c.add<Button>([ask = asks[i]] { show(ask); });
            label(c, "text", "Premium 50");
        }
        *d.buyrefs[0] = *g.child(d.buys[0]);
        *d.buyrefs[1] = *g.child(d.buys[1]);
        row(1);
    }
    // Scrolling waits for the first showing. The reference is tested because the callback runs
    // long after the build.
    screen.add<firstshown>().then = [ref] {
        if (ref) ref->startrows();
    };
}

}  // namespace gm

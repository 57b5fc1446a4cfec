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
    f.showfill = screen.addChild("showfill").add<Image>();
    f.showfill2 = screen.addChild("showfill2").add<Image>();
    f.showfill3 = screen.addChild("showfill3").add<Image>();
    f.showtokenslvl = label(screen, "showtokenslvl");
    f.showtokenspower = label(screen, "showtokenspower");
    f.showtokenst = label(screen, "showtokenst");
    // What each fund counts, beside its count.
    f.showtokenslvl->object().add<Image>("icon-level");
    f.showtokenspower->object().add<Image>("icon-power");
    f.showtokenst->object().add<Image>("icon-stage");

    const std::pair<const char*, void (funds::*)()> controls[] = {
        {"buy1", &funds::buybp},
        {"buy3", &funds::buybp},
        {"buy2", &funds::buybppower},
        {"buy4", &funds::buybppower},
        {"buy5", &funds::buybpstory},
        {"buy6", &funds::buybpstory},
        {"claimnormal", &funds::claimnormal},
        {"claimsuper", &funds::claimsuper},
        {"claimnormalpower", &funds::claimnormalpower},
        {"claimsuperpower", &funds::claimsuperpower},
        {"claimnormalstory", &funds::claimnormalstory},
        {"claimsuperstory", &funds::claimsuperstory},
    };
    // The premium offers ask first; the dialog's answer buys.
    const std::pair<const char*, void (funds::*)()> offers[] = {
        {"levelconfirm", &funds::buybp}, {"powerconfirm", &funds::buybppower}, {"storyconfirm", &funds::buybpstory}};
    ObjRef asks[3];
    for (int i = 0; i < 3; ++i) {
        auto [name, op] = offers[i];
        Object& d = confirmdialog(screen, name, "confirm", "Buy x50", funds::goods(i),
                                  tapto(ref, [op](funds& x) { (x.*op)(); }));
        // What the premium row pays in all.
        d.child("worth")->get<Label>()->setText(std::to_string(funds::premiumamount(i) * funds::kTiers));
        asks[i] = d;
    }
    for (auto [name, op] : controls) {
        Object& c = screen.addChild(name);
        const std::string n = name;
        const bool offers = n.rfind("buy", 0) == 0;
        if (offers) {
            const int f = n == "buy1" || n == "buy3" ? 0 : n == "buy2" || n == "buy4" ? 1 : 2;
            c.add<Button>([ask = asks[f]] { show(ask); });
        } else {
            c.add<Button>(tapto(ref, [op](funds& x) { (x.*op)(); }));
        }
        label(c, "text", offers ? "Premium 50" : "Claim");
    }
    f.buy1 = *screen.child("buy1");
    f.buy2 = *screen.child("buy2");
    f.buy3 = *screen.child("buy3");
    f.buy4 = *screen.child("buy4");
    f.buy5 = *screen.child("buy5");
    f.buy6 = *screen.child("buy6");

    ObjRef* const parents[] = {&f.parent1, &f.parent2, &f.parent3, &f.parent4, &f.parent5, &f.parent6};
    std::vector<Ref<ScrollView>>* const views[] = {&f.rect, &f.rect2, &f.rect3};
    for (int p = 0; p < 6; ++p) {
        Object& parent = screen.addChild("parent" + std::to_string(p + 1));
        views[p / 2]->emplace_back(tilerow(parent, funds::kTiers, p % 2 ? f.claimed2 : f.claimed));
        *parents[p] = parent;
    }
    screen.add<firstshown>().then = [ref] {
        if (ref) ref->startrows();
    };
}

}  // namespace gm

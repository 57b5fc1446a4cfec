#include "shops/build_battlepass.h"

#include <string>

#include "battle/effects.h"
#include "core/build_helpers.h"
#include "core/build_screen.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"
#include "shops/battlepass.h"
#include "shops/build_track.h"

namespace gm {

namespace {

ScrollView& row(Object& screen, const std::string& name, const std::string& picture) {
    return tilerow(screen.addChild(name), battlepass::kTiers, picture);
}

// The amounts as the scene shows them before the level's multiplier.
void amounts(Object& screen, const std::string& name, battlepass::reward (*of)(int)) {
    Object& parent = screen.addChild(name);
    for (int i = 0; i < battlepass::kTiers; ++i) {
        const battlepass::reward r = of(i);
        Ref<Label> amount = label(parent, "amount" + std::to_string(i), std::to_string(r.amount));
        if (*r.key) amount->object().add<Image>(std::string("icon-") + r.key);
    }
}

}  // namespace

void buildBattlepass(battlepass& bp, database& data, inventory& inv, Purchaser& purch, herochoice& heroc,
                     const Ref<ygettconstant>& yget) {
    bp.data = data;
    bp.inv = inv;
    bp.purch = purch;
    bp.heroc = heroc;
    bp.yget = yget;
    bp.claimed = "bpclaimed";
    bp.unclaimed = "bpunclaimed";
    bp.claimed2 = "bpclaimed2";
    bp.unclaimed2 = "bpunclaimed2";

    Object& root = bp.object();
    const Ref<battlepass> ref(bp);
    bp.notifiy = hidden(root, "notifiy");
    Object& screen = enteredscreen(root, ref, "Battle Pass");

    const std::pair<const char*, void (battlepass::*)()> controls[] = {
        {"buytier", &battlepass::buytier},
        {"claimnormal", &battlepass::claimnormal},
        {"claimsuper", &battlepass::claimsuper},
    };
    // The premium offers ask first; the dialog's answer buys.
    Object& ask = confirmdialog(screen, "buydialog", "open", "Buy premium battle pass", "diamonds",
                                tapto(ref, [](battlepass& x) { x.buybp(); }));
    const ObjRef askref(ask);
    Ref<Label> worth = ask.child("worth")->get<Label>();
    for (const char* name : {"buy1", "buy3"})
        screen.addChild(name).add<Button>(tapto(ref, [askref, worth](battlepass& x) {
            // The gems the premium row pays at this load's multiplier.
            int gems = 0;
            for (int t = 0; t < battlepass::kTiers; ++t) {
                const battlepass::reward r = battlepass::superreward(t);
                if (std::string(r.key) == "diamonds") gems += r.scaled ? r.amount * x.multiplier : r.amount;
            }
            if (worth) worth->setText(std::to_string(gems));
            show(askref);
        }));
    for (auto [name, op] : controls) {
        Object& c = screen.addChild(name);
        c.add<Button>(tapto(ref, [op](battlepass& x) { (x.*op)(); }));
    }
    label(*screen.child("buy1"), "text", "Premium 100");
    label(*screen.child("buy3"), "text", "Premium 100");
    label(*screen.child("buytier"), "text", "+60 tokens 4");
    label(*screen.child("claimnormal"), "text", "Claim");
    label(*screen.child("claimsuper"), "text", "Claim");
    bp.buy1 = *screen.child("buy1");
    bp.buy3 = *screen.child("buy3");

    bp.showtokens = label(screen, "showtokens");
    bp.showtokens->object().add<Image>("icon-bptokens");
    bp.showfill = screen.addChild("showfill").add<Image>();
    bp.showtimeleft = label(screen, "showtimeleft");
    for (int i = 0; i < 3; ++i) bp.tickpic.emplace_back(screen.addChild("tickpic" + std::to_string(i)).add<Image>("ticketa"));
    bp.aud = screen.addChild("aud").add<AudioSource>();
    bp.error = messagepanel(screen);

    bp.scr.emplace_back(row(screen, "parent1", bp.claimed));
    bp.scr.emplace_back(row(screen, "parent2", bp.claimed2));
    screen.add<firstshown>().then = [ref] {
        if (ref) ref->startrows();
    };
    bp.parent1 = *screen.child("parent1");
    bp.parent2 = *screen.child("parent2");
    Object& p3 = screen.addChild("parent3");
    p3.add<empty>();
    bp.parent3 = p3;
    amounts(screen, "parent5", &battlepass::freereward);
    amounts(screen, "parent6", &battlepass::superreward);
    bp.parent5 = *screen.child("parent5");
    bp.parent6 = *screen.child("parent6");
    bp.parent7 = screen.addChild("parent7");
}

}  // namespace gm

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

// A row's tiles, each with the reward of its tier as the scene shows it before the level's
// multiplier; the last tier shows the ticket picture, which the pass sets on its pictures
// `bp.tickpic` (entry `ticket` this row's). The tiles are made when the row is first shown
// or looked into, so their ticket takes the picture the title shows by then.
ScrollView& row(Object& parent, const std::string& picture, battlepass::reward (*of)(int), const Ref<battlepass>& bp,
                size_t ticket) {
    return tilerow(parent, battlepass::kTiers, picture, [of, bp, ticket](Object& tile, int i) {
        const battlepass::reward r = of(i);
        Ref<Label> amount = label(tile, "amount", std::to_string(r.amount));
        if (std::string(r.key) == "ticket") {
            const Image* title = bp && bp->tickpic.size() > 2 ? bp->tickpic[2].get() : nullptr;
            Image& pic = amount->object().add<Image>(title ? title->sprite : std::string("ticketa"));
            if (bp && ticket < bp->tickpic.size()) bp->tickpic[ticket] = pic;
        } else if (*r.key) {
            amount->object().add<Image>(std::string("icon-") + r.key);
        }
    });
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

    // The headline: the pass with the ticket its last tier pays, the tokens, the month's bar.
    Ref<Label> title = label(screen, "title");
    title->object().add<Image>("ticketa");
    bp.showtokens = label(screen, "showtokens");
    bp.showtokens->object().add<Image>("icon-bptokens");
    bp.showfill = screen.addChild("showfill").add<Image>();
    bp.showtimeleft = label(screen, "showtimeleft");
    Object& buytier = screen.addChild("buytier");
    buytier.add<Button>(tapto(ref, [](battlepass& x) { x.buytier(); }));
    label(buytier, "text", "+60 tokens 4");

    // The premium offers ask first; the dialog's answer buys.
    Object& ask = confirmdialog(screen, "buydialog", "open", "Buy premium battle pass", "diamonds",
                                tapto(ref, [](battlepass& x) { x.buybp(); }));
    const ObjRef askref(ask);
    Ref<Label> worth = ask.child("worth")->get<Label>();
    auto offer = [&](Object& parent, const char* name) {
        Object& c = parent.addChild(name);
        c.add<Button>(tapto(ref, [askref, worth](battlepass& x) {
            // The gems the premium row pays at this load's multiplier.
            int gems = 0;
            for (int t = 0; t < battlepass::kTiers; ++t) {
                const battlepass::reward r = battlepass::superreward(t);
                if (std::string(r.key) == "diamonds") gems += r.scaled ? r.amount * x.multiplier : r.amount;
            }
            if (worth) worth->setText(std::to_string(gems));
            show(askref);
        }));
        label(c, "text", "Premium 100");
        return ObjRef(c);
    };
    auto claim = [&](Object& parent, const char* name, void (battlepass::*op)()) {
        Object& c = parent.addChild(name);
        c.add<Button>(tapto(ref, [op](battlepass& x) { (x.*op)(); }));
        label(c, "text", "Claim");
    };

    // Each row under its name, with its claim (and the premium row's offer) above its tiles.
    bp.tickpic = {nullptr, nullptr, title->object().get<Image>()};
    Object& free = screen.addChild("free");
    label(free, "freetitle");
    claim(free, "claimnormal", &battlepass::claimnormal);
    Object& p1 = free.addChild("parent1");
    bp.scr.emplace_back(row(p1, bp.claimed, &battlepass::freereward, ref, 0));
    Object& premium = screen.addChild("premium");
    label(premium, "premiumtitle");
    bp.buy1 = offer(premium, "buy1");
    bp.buy3 = offer(premium, "buy3");
    claim(premium, "claimsuper", &battlepass::claimsuper);
    Object& p2 = premium.addChild("parent2");
    bp.scr.emplace_back(row(p2, bp.claimed2, &battlepass::superreward, ref, 1));
    bp.parent1 = p1;
    bp.parent2 = p2;
    // The amounts stand on the tiles: the rows are their containers too.
    bp.parent5 = p1;
    bp.parent6 = p2;
    for (Object* p : {&p1, &p2})
        p->deferChildren([ref](Object& made) {
            if (ref) ref->rowsmade(made);
        });
    screen.add<firstshown>().then = [ref] {
        if (ref) ref->startrows();
    };

    bp.aud = screen.addChild("aud").add<AudioSource>();
    bp.error = messagepanel(screen);
    Object& p3 = screen.addChild("parent3");
    p3.add<empty>();
    bp.parent3 = p3;
    bp.parent7 = screen.addChild("parent7");
}

}  // namespace gm

/*
 * Runs a pass of 50 tiers in two rows: a claim pays the reward of the row's next tier, raises that
 * row's counter and saves both. open() settles the ticket and multiplier from the hero's level,
 * draws the token bar and the time left, and redraws both rows; buytier() and reset() end by
 * calling it. Tiles may be made before or after open(), so rowsmade() brings a late row up to date
 * from scale_ and collected. Claims do not spend tokens: a tier needs a running total, from
 * need(0) = 60 up to need(49) = 3000, which equals kCap.
 */
#include "shops/battlepass.h"

#include <algorithm>
#include <charconv>

#include "battle/effects.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"
#include "platform/engine.h"
#include "shops/Purchaser.h"
#include "shops/tracktiles.h"
#include "shops/trade.h"

namespace gm {

namespace {

bool in(int t, std::initializer_list<int> tiers) { return std::find(tiers.begin(), tiers.end(), t) != tiers.end(); }

// Takes months 1 to 12. February 2024 gives 29, February 2100 gives 28 because a century must also
// divide by 400.
int daysinmonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// Every component of type T under `parent`, hidden ones included.
template <class T>
void gather(const ObjRef& parent, std::vector<Ref<T>>& list) {
    // Cleared first, so gathering a row again does not list its tiles twice; a null parent leaves
    // the list empty.
    list.clear();
    if (parent)
        for (T* c : parent->getAllInChildren<T>(true)) list.emplace_back(*c);
}

// Indexed by ticketz, so the order must follow its values 1 to 4.
const char* const kTicketKeys[] = {"", "ticketa", "tickets", "ticketss", "ticketsss"};

}  // namespace

// Tiers count from 0, and each of 0 to 49 is in exactly one list; another value gets an empty key
// and amount 0. scalein() knows the unscaled tiers of this row by position and amount, so a change
// here must be matched there.
battlepass::reward battlepass::freereward(int t) {
    if (t == 49) return {"ticket", 1, false};
    if (in(t, {0, 4, 8, 12, 19, 23, 27, 31, 35, 39, 46})) return {"diamonds", 300, true};
    if (in(t, {1, 5, 13, 17, 22, 33, 37, 44})) return {"upstar", 5, true};
    if (in(t, {2, 11, 16, 24, 30, 36, 38, 45})) return {"book3", 2, true};
    if (in(t, {3, 10, 20, 26, 40, 47})) return {"benergy", 10, false};
    if (in(t, {6, 14, 21, 29, 43})) return {"upform", 2, true};
    if (in(t, {7, 15, 25, 28, 32, 41, 48})) return {"gold", 6000, true};
    if (in(t, {9, 18, 42})) return {"opgold", 5, false};
    if (t == 34) return {"vip", 5, false};
    return {"", 0, false};
}

// Also covers each of 0 to 49 once. Here the unscaled amounts 15, 5 and 1 occur in no scaled
// reward, which is what lets scalein() pick them out by amount alone.
battlepass::reward battlepass::superreward(int t) {
    if (t == 49) return {"ticket", 1, false};
    if (in(t, {0, 4, 8, 12, 17, 21, 26, 30, 35, 40, 43})) return {"diamonds", 500, true};
    if (in(t, {1, 7, 14, 18, 24, 33, 42, 45})) return {"upstar", 8, true};
    if (in(t, {3, 9, 13, 19, 20, 28, 29, 38, 39, 48})) return {"book3", 3, true};
    if (in(t, {6, 15, 27, 32, 36, 44})) return {"benergy", 15, false};
    if (in(t, {5, 11, 23, 37, 46})) return {"upform", 3, true};
    if (in(t, {2, 10, 16, 22, 25, 34, 41, 47})) return {"gold", 12500, true};
    if (t == 31) return {"vip", 5, false};
    return {"", 0, false};
}

void battlepass::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

// Needs no test for a finished row: need(50) is 3060, which tokens held to kCap cannot reach.
void battlepass::notfi() {
    show(notifiy, bptokens >= need(tier) || (bptokens >= need(tier2) && boughtbp == 1));
}

// The number labels under an amount holder, times `f`, but for the few the pass pays unscaled.
void battlepass::scalein(const ObjRef& parent, int f) const {
    if (!parent) return;
    // b is the label's position and n its number before scaling. In the free row, positions 9, 18
    // and 42 (opgold) and 34 (vip) must go by position, because their 5 is also the amount of
    // upstar, which does scale.
    auto skip = [&](int b, int n) {
        if (parent == parent5) return b == 9 || b == 18 || b == 34 || b == 42 || n == 10 || n == 1;
        if (parent == parent6) return n == 15 || n == 5 || n == 1;
        return b == 2 || b == 3 || b == 7;
    };
    int b = 0;
    for (Label* l : parent->getAllInChildren<Label>(true)) {
        int n = 0;
        const std::string& s = l->text();
        // The whole text must parse as a number; an empty or mixed text is left as it is.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        const bool number = ec == std::errc() && end == s.data() + s.size();
        if (number && !skip(b, n)) l->setText(std::to_string(n * f));
        // Counts labels that are not numbers too, so an extra label in a tile would shift the
        // positions skip() tests.
        ++b;
    }
}

// Rows not made yet are scaled as they are made (rowsmade).
void battlepass::scalelabels(int f) {
    // Kept for rows whose tiles are still waiting. The labels are overwritten with their product,
    // so each may be scaled only once: 300 by 3 shows 900, and a second pass would show 2700.
    scale_ = f;
    for (const ObjRef* p : {&parent5, &parent6, &parent7})
        if (*p && !(*p)->childrenWaiting()) scalein(*p, f);
}

void battlepass::rowsmade(const Object& row) {
    for (const ObjRef* p : {&parent5, &parent6, &parent7})
        if (scale_ != 1 && p->get() == &row) scalein(*p, scale_);
    // Before the first open() there is nothing to catch up on, as open() gathers the rows already
    // made. One object can be both a row and its amount holder, so both the scaling above and the
    // gathering below may apply to it.
    if (!collected) return;
    if (parent1.get() == &row) {
        gather(parent1, showui1);
        updtnormal();
    }
    if (parent2.get() == &row) {
        gather(parent2, showui2);
        updtsuper();
    }
}

void battlepass::open() {
    const float level = heroc ? heroc->level : 0;
    // Chosen once and then kept, so later calls do not change the ticket even if the level has
    // risen.
    if (ticketz == 0) {
        int icon = -1;
        if (level < 50) {
            ticketz = 1;
        } else if (level < 120) {
            ticketz = 2;
            icon = 20;
        } else if (level < 200) {
            ticketz = 3;
            icon = 22;
        } else if (level <= 300) {
            ticketz = 4;
            icon = 23;
        }
        if (icon >= 0 && inv && icon < static_cast<int>(inv->pics.size()))
            for (const Ref<Image>& p : tickpic)
                if (p) p->sprite = inv->pics[static_cast<size_t>(icon)];
    }
    // Guards the label scaling as well as the multiplier: open() runs again after each buytier(),
    // and without this the amounts would be multiplied again. Level 149 gives 3, level 150 gives
    // 5; below level 1 it stays unset and the next open() tries again.
    if (doublez == 0) {
        if (level >= 1 && level < 150) {
            multiplier = 3;
            doublez = 1;
            scalelabels(3);
        } else if (level >= 150) {
            multiplier = 5;
            doublez = 2;
            scalelabels(5);
        }
    }
    // 1500 tokens fill half of the bar.
    if (showfill) showfill->setFill(static_cast<float>(bptokens) / kCap);
    if (showtokens) showtokens->setText(std::to_string(bptokens));
    if (showtimeleft) {
        const UtcTime now = engine().clock().now();
        const int days = daysinmonth(now.year, now.month);
        const std::string t1019 = yget ? yget->gettext(1019) : "";
        const std::string t1020 = yget ? yget->gettext(1020) : "";
        const std::string t1021 = yget ? yget->gettext(1021) : "";
        // The last day counts down in hours and minutes, so 21:15 shows 2 and 44. Other days show
        // whole days: the 10th of a 30-day month shows 20.
        if (now.day == days) {
            showtimeleft->color = Color{1, 0, 0, 1};
            showtimeleft->setText(std::to_string(23 - now.hour) + t1020 + std::to_string(59 - now.minute) + t1021);
        } else {
            // Puts back the default colour in case the label was red from the last day.
            showtimeleft->color = Color{};
            showtimeleft->setText(std::to_string(days - now.day) + t1019);
        }
    }
    if (!collected) {
        collected = true;
        // Rows not made yet are gathered as they are made (rowsmade).
        if (parent1 && !parent1->childrenWaiting()) gather(parent1, showui1);
        if (parent2 && !parent2->childrenWaiting()) gather(parent2, showui2);
        gather(parent3, showui3);
        show(buy1, boughtbp != 1);
        show(buy3, false);
    }
    updtnormal();
    updtsuper();
}

void battlepass::drawrow(const std::vector<Ref<smallhero>>& tiles, int counter, const std::string& off,
                         const std::string& on) {
    // Bounded by the list as well, which is empty until the row's tiles have been made and
    // gathered.
    for (int i = 0; i < kTiers && i < static_cast<int>(tiles.size()); ++i) {
        const Ref<smallhero>& tile = tiles[static_cast<size_t>(i)];
        if (!tile) continue;
        // At most one tile is lit, the next to claim, and only once the tokens reach its total.
        // Those before the counter carry the claimed mark.
        const bool lit = i == counter && bptokens >= need(i);
        show(tile->cancelo, i < counter);
        show(tile->heroob, lit);
        if (auto* img = tile->object().get<Image>()) img->sprite = tilepicture(i, counter, lit, off, on);
    }
}

void battlepass::startrows() {
    // A view's position runs from 1 at the first tile to 0 at the last.
    for (const Ref<ScrollView>& v : scr)
        if (v) v->position = 1 - static_cast<float>(std::clamp(tier, 0, kTiers)) / kTiers;
}

void battlepass::updtnormal() { drawrow(showui1, tier, claimed, unclaimed); }
void battlepass::updtsuper() { drawrow(showui2, tier2, claimed2, unclaimed2); }

// Adds to the counter in memory and saves the new total, not the difference. With multiplier 3,
// free tier 0 pays 300 * 3 = 900 diamonds. VIP points live in purch rather than the wallet, so
// they take their own path and are not multiplied.
void battlepass::pay(const reward& r) {
    const std::string key = r.key;
    if (key == "vip") {
        if (!purch) return;
        purch->vip += r.amount;
        save("vip", purch->vip);
        if (heroc) heroc->updtvip();
        return;
    }
    const std::string counter = key == "ticket" ? kTicketKeys[std::clamp(ticketz, 0, 4)] : key;
    if (!inv) return;
    if (int* c = walletcounter(*inv, counter)) {
        *c += r.scaled ? r.amount * multiplier : r.amount;
        save(counter, *c);
    }
}

void battlepass::claimnormal() {
    if (tier >= kTiers || bptokens < need(tier)) return;
    database::group together(data.get());
    // Must come before the tier is raised, since the counter doubles as the index of the reward
    // being paid. The group spans both saves, the wallet's and the tier's.
    pay(freereward(tier));
    ++tier;
    save("bptier", tier);
    together.close();
    if (aud) aud->play();
    updtnormal();
    notfi();
}

void battlepass::claimsuper() {
    // The premium row has its own counter and the same token totals, but also needs the pass to be
    // bought.
    if (tier2 >= kTiers || bptokens < need(tier2) || boughtbp != 1) return;
    database::group together(data.get());
    pay(superreward(tier2));
    ++tier2;
    save("bptier2", tier2);
    together.close();
    if (aud) aud->play();
    updtsuper();
    notfi();
}

void battlepass::buybp() {
    if (!inv) return;
    // The price is checked before anything changes, so a refusal only shows the message.
    if (inv->opgold < kPassPrice) {
        showmessage(error, yget ? yget->gettext(1073) : "");
        return;
    }
    if (aud) aud->play();
    database::group together(data.get());
    inv->opgold -= kPassPrice;
    save("opgold", inv->opgold);
    boughtbp = 1;
    save("boughtbp", boughtbp);
    together.close();
    show(buy1, false);
    show(buy3, false);
}

void battlepass::buytier() {
    if (!inv) return;
    if (inv->opgold < kTierPrice) {
        showmessage(error, yget ? yget->gettext(1073) : "");
        return;
    }
    if (aud) aud->play();
    database::group together(data.get());
    inv->opgold -= kTierPrice;
    save("opgold", inv->opgold);
    bptokens += kPerTier;
    // Tokens above the cap turn into diamonds: 2980 + 60 = 3040 leaves 3000 and pays 40 * 4 = 160.
    // At a full 3000 the whole purchase becomes 240 diamonds.
    if (bptokens > kCap) {
        inv->diamonds += kDiamondsPerToken * (bptokens - kCap);
        bptokens = kCap;
        save("diamonds", inv->diamonds);
    }
    save("bptokens", bptokens);
    together.close();
    // Redraws the bar, the count and both rows, as the new tokens may light a tile in either.
    open();
}

void battlepass::reset() {
    // Zeroed before open() so that it draws an empty bar and unclaimed rows. The multiplier and
    // ticket are kept, and with them the labels already scaled.
    boughtbp = tier = bptokens = tier2 = 0;
    save("boughtbp", 0);
    save("bptokens", 0);
    save("bptier2", 0);
    save("bptier", 0);
    show(buy1);
    show(buy3);
    open();
}

}  // namespace gm

/*
 * Runs three races, by level, power and idle stage, up to a shared end date, and pays their
 * rewards afterwards. checker reads the date and chooses the path: while the race runs it fills
 * the top-five rows and shows the page, and once it is over it hides the page and starts
 * payoutcheck, rewza and pay, each begun by the one before. paying_ stays set along that chain,
 * and a marker stored with the rewards keeps a player from being paid twice. Scores are written
 * only while the race runs.
 */
#include "events/zeventz.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "battle/effects.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "coop/raidsmall.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "heroes/power.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "shops/trade.h"
#include "social/ranking.h"

namespace gm {

namespace {

// Indexed by race value, so the order here must match the enum.
constexpr const char* kBoards[] = {"level", "power", "idle"};
constexpr int kTop = 5;
constexpr int kBoard = 50;
constexpr int kDaysLeft = 1019, kHoursLeft = 1020, kMinutesLeft = 1021;
constexpr int kPowerText = 1069, kLevelText = 1092, kStageText = 1093;
const Color kRed{1, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};

// A whole number written as text, and nothing else.
bool wholenumber(const std::string& text, int& out) {
    // from_chars stops at the first character that is no digit, so "12a" fails on p != end, and a
    // number too large for int fails on ec. out may already hold 12 by then, which is why checker
    // parses into copies.
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

// Shared by the callbacks of one payout's reads. pending counts the reads still out, and the
// callback that brings it to 0 decides between paying and giving up.
struct zeventz::payout {
    int pending = 0;
    bool failed = false;
    std::array<std::optional<Snapshot>, kRaces> boards;   // the top 50 of each race entered
};

// Empty until the server record is there; sendscore and payoutcheck take an empty id as a reason
// to do nothing.
std::string zeventz::uid() const {
    return data && data->server ? data->server->stringo[0] : std::string();
}

DbRef zeventz::races() const {
    const DbRef root = reference ? *reference : engine().db();
    return root.child("serverXs").child(inv ? inv->servername : std::string()).child("race");
}

std::vector<Ref<raidsmall>>& zeventz::rows(race r) { return (r == level ? sm0 : r == powerrace ? sm : sm2)(); }

std::string zeventz::rowtext(race r) const {
    if (!yget) return {};
    return yget->gettext(r == level ? kLevelText : r == powerrace ? kPowerText : kStageText);
}

void zeventz::update(float dt) {
    // A guard may end a little below 0, so it is tested with > 0 and not against 0.
    for (float* guard : {&counter, &counter1, &counter2})
        if (*guard > 0) *guard -= dt;
}

// --- the end date ---

bool zeventz::running(const UtcTime& now) const {
    // The end day itself still counts as running: with an end on the 20th, the 20th runs and the
    // 21st does not. In December, 12 % 12 + 1 gives 1, so an end date in January is ahead.
    if (month == 0 || day == 0) return false;
    if (month == now.month) return day >= now.day;
    // An end date in the next month (December to January too) lies ahead.
    return month == now.month % 12 + 1;
}

void zeventz::timeleft(const UtcTime& now) {
    if (!showtimeleft) return;
    if (month == 0 || day == 0) {
        showtimeleft->setText("");
        return;
    }
    const auto t = [this](int n) { return yget ? yget->gettext(n) : std::string(); };
    // On the last day the time to midnight is shown: at 21:15 that is 23 - 21 = 2 hours and 59 -
    // 15 = 44 minutes.
    if (month == now.month && day == now.day) {
        showtimeleft->color = kRed;
        showtimeleft->setText(std::to_string(23 - now.hour) + t(kHoursLeft) + std::to_string(59 - now.minute) +
                              t(kMinutesLeft));
        return;
    }
    int left = day - now.day;
    // Across a month end the rest of this month is added to the end day: from 28 April to 3 May is
    // 30 - 28 + 3 = 5 days.
    if (month != now.month && month == now.month % 12 + 1) left = daysInMonth(now.year, now.month) - now.day + day;
    showtimeleft->color = kWhite;
    showtimeleft->setText(std::to_string(left) + t(kDaysLeft));
}

void zeventz::checker() {
    if (!reference) reference = engine().db();
    races().child("data").get(safe([this](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return;
        // Operators' values: a month or day that is no date ends the check here.
        int m = month, d = day;
        // A field absent from the record keeps the value held so far, and 0 is accepted because it
        // means that no end date is set.
        if (s.hasChild("month") && (!wholenumber(s.child("month").text(), m) || m < 0 || m > 12)) return;
        month = m;
        if (s.hasChild("day") && (!wholenumber(s.child("day").text(), d) || d < 0 || d > 31)) return;
        day = d;
        const UtcTime now = engine().clock().now();
        timeleft(now);
        if (running(now)) {
            gettop5();
            show(main);
            return;
        }
        show(main, false);
        // Without an end date there is nothing to pay yet.
        if (month != 0 && day != 0) payoutcheck();
    }));
}

// --- scores ---

int zeventz::score(race r) const {
    // Halves round to the even number, so a level of 12.5 scores 12 and one of 13.5 scores 14. A
    // race whose source is not there scores 0.
    switch (r) {
        case level:
            return heroc ? roundHalfEven(heroc->level) : 0;
        case powerrace:
            return power ? roundHalfEven(power->powerval) : 0;
        case idlerace:
            return data && data->idlebattle ? data->idlebattle->stage : 0;
    }
    return 0;
}

void zeventz::sendleveldata() { sendscore(level, score(level)); }
void zeventz::sendpowerdata() { sendscore(powerrace, score(powerrace)); }
void zeventz::sendidledata() { sendscore(idlerace, score(idlerace)); }

void zeventz::sendscore(race r, int value) {
    // With no end date known, a score is neither written nor taken as a sign that the race is
    // over.
    if (month == 0 || day == 0) return;
    if (running(engine().clock().now())) {
        if (!reference) reference = engine().db();
        const std::string id = uid();
        if (id.empty() || !heroc) return;
        // Three writes, not awaited: a lost one is replaced by the next hook call.
        const DbRef entry = childseg(races().child(kBoards[r]), id);
        entry.child("value").set(Json(value));
        entry.child("name").set(Json(heroc->playername));
        entry.child("prof").set(Json(heroc->profilepic));
    } else if (shown(main)) {
        // The race ended while its page was on view: the fresh check hides the page and goes on to
        // the payout.
        checker();
    }
}

// --- the race page ---

void zeventz::gettop5() {
    // The first of the three reads to come back hides this again, whether or not it succeeded.
    show(ban);
    if (!reference) reference = engine().db();
    const auto t = [this](int n) { return yget ? yget->gettext(n) : std::string(); };
    if (showpower) showpower->setText(t(kPowerText) + fmtWhole(power ? power->powerval : 0));
    if (showlevel) showlevel->setText(t(kLevelText) + fmtPlain(heroc ? heroc->level : 0));
    if (showidle) showidle->setText(t(kStageText) + std::to_string(score(idlerace)));

    auto clear = [this](raidsmall& row) {
        if (row.showmemcount) row.showmemcount->setText("");
        if (row.showroomname) row.showroomname->setText("");
        if (Image* pic = row.picture()) pic->sprite = empty;
    };
    for (race r : {powerrace, idlerace, level})
        for (auto& row : rows(r))
            if (row) clear(*row);

    for (race r : {level, powerrace, idlerace}) {
        races().child(kBoards[r]).orderByChild("value").limitToLast(kTop).get(safe([this, r, clear](const DbResult& res, const Snapshot& s) {
            // A failed read ends the wait too, so that the page stays usable.
            show(ban, false);
            if (!res.completed()) return;
            std::vector<raidsmall*> list;
            for (auto& row : rows(r)) list.push_back(row.get());
            // Cleared again because the answer to an earlier call may have filled the rows since
            // gettop5 emptied them.
            for (raidsmall* row : list)
                if (row) clear(*row);
            // Lowest value first: the best lands in the lowest row filled.
            int k = static_cast<int>(list.size()) - 1;
            for (const Snapshot& c : s.children()) {
                if (k < 0) break;
                raidsmall* row = list[static_cast<size_t>(k--)];
                if (!row) continue;
                if (c.hasChild("value") && row->showmemcount) row->showmemcount->setPlayerText(rowtext(r) + c.child("value").text());
                if (c.hasChild("name") && row->showroomname) row->showroomname->setPlayerText(c.child("name").text());
                if (c.hasChild("prof"))
                    if (Image* pic = row->picture()) {
                        // The number comes from another player's entry, so it is range-checked
                        // before it indexes pics; an unknown one shows the empty picture.
                        const int64_t n = c.child("prof").toInt();
                        const bool known = heroc && n >= 0 && n < static_cast<int64_t>(heroc->pics.size());
                        pic->sprite = known ? heroc->pics[static_cast<size_t>(n)] : empty;
                    }
            }
            // Filled rows move up over rows without a score.
            auto scored = [](const raidsmall* row) { return row && row->showmemcount && !row->showmemcount->text().empty(); };
            // Each pass moves a block of filled rows up by one. With five rows and scores 10, 20
            // and 30, the fill leaves 30, 20 and 10 in rows 2, 3 and 4; the first pass moves them
            // to 1, 2 and 3, the second to 0, 1 and 2. An entry without a value counts as empty
            // and can be overwritten.
            for (size_t pass = 0; pass < list.size(); ++pass)
                for (size_t i = 0; i + 1 < list.size(); ++i) {
                    raidsmall* up = list[i];
                    raidsmall* down = list[i + 1];
                    if (!up || !scored(down) || scored(up)) continue;
                    if (up->showmemcount) up->showmemcount->copyText(*down->showmemcount);
                    if (up->showroomname) up->showroomname->setPlayerText(down->showroomname ? down->showroomname->text() : "");
                    if (Image* pic = up->picture()) pic->sprite = down->picture() ? down->picture()->sprite : empty;
                    clear(*down);
                }
        }));
    }
}

void zeventz::rnaking0() { top50(level, counter1, saved1); }
void zeventz::rnaking() { top50(powerrace, counter, saved); }
void zeventz::rnaking2() { top50(idlerace, counter2, saved2); }

// guard and cache must be members, as the three callers pass them: the callback writes through
// cache after this method has returned.
void zeventz::top50(race r, float& guard, std::optional<Snapshot>& cache) {
    // Within 15 s of a read the list comes from that read; with none kept it is read again.
    if (guard > 0 && cache) {
        if (ranking) ranking->shows(*cache);
        return;
    }
    if (!reference) reference = engine().db();
    gettop5();
    show(ban);
    // Set before the answer arrives. A failed read leaves cache as it was, so a first read that
    // fails can be repeated at once, while a later one falls back on the older list.
    guard = kGuard;
    races().child(kBoards[r]).orderByChild("value").limitToLast(kBoard).get(safe([this, &cache](const DbResult& res, const Snapshot& s) {
        show(ban, false);
        if (!res.completed()) return;
        cache = s;
        if (ranking) ranking->shows(*cache);
    }));
}

// --- the payout ---

int zeventz::band(int rank) {
    // Ranks start at 1. The first five have a row each (rank 3 gives 2), then ranks share one: 6
    // to 10 give 5, 17 gives 6, 50 gives 8 and anything above 50 gives 9.
    if (rank >= 1 && rank <= 5) return rank - 1;
    if (rank <= 10) return 5;
    if (rank <= 20) return 6;
    if (rank <= 30) return 7;
    if (rank <= 50) return 8;
    return 9;
}

void zeventz::payoutcheck() {
    const std::string id = uid();
    // One check at a time: a second would pay again before the first has stored its marker.
    if (paying_ || id.empty()) return;
    paying_ = true;
    childseg(races().child("rew"), id).get(safe([this](const DbResult& r, const Snapshot& s) {
        // An existing marker means the rewards were already paid. A failed read ends the same way,
        // because paying without knowing could pay twice; clearing paying_ lets a later check ask
        // again.
        if (!r.completed() || s.exists()) {
            paying_ = false;
            return;
        }
        rewza();
    }));
}

// The player's own entry is read first, so that a board is loaded only for a race that was
// entered. One failed read spoils the whole payout, since the marker covers all three races at
// once.
void zeventz::rewza() {
    auto p = std::make_shared<payout>();
    p->pending = kRaces;
    auto done = [this, p] {
        if (--p->pending > 0) return;
        if (p->failed) {
            paying_ = false;   // nothing is written; the next load tries again
            return;
        }
        pay(*p);
    };
    const std::string id = uid();
    for (race r : {level, powerrace, idlerace}) {
        childseg(races().child(kBoards[r]), id).get(safe([this, p, r, done](const DbResult& res, const Snapshot& s) {
            if (!res.completed()) p->failed = true;
            if (res.completed() && s.exists()) {
                // Raised before the outer done() lowers it, so the count cannot reach 0 while a
                // board is on its way. With only the level race entered it goes from 3 to 4, then
                // 3, 2 and 1, and the board's own done() makes it 0.
                ++p->pending;
                races().child(kBoards[r]).orderByChild("value").limitToLast(kBoard).get(
                    safe([p, r, done](const DbResult& res2, const Snapshot& board) {
                        if (res2.completed())
                            p->boards[static_cast<size_t>(r)] = board;
                        else
                            p->failed = true;
                        done();
                    }));
            }
            done();
        }));
    }
}

void zeventz::pay(const payout& p) {
    if (!data || !inv) {
        paying_ = false;
        return;
    }
    struct result {
        race r;
        int rank;
        std::array<int, 7> amounts;
    };
    std::vector<result> results;
    std::vector<std::string> order;        // counters in the order they are saved
    std::map<std::string, int> totals;     // what the payout adds to each
    // Two races paying into the same counter share one total: 100 and 50 become 150, saved once at
    // the place of the first. A key without a counter is dropped, so the lookups below find one
    // for every key in order.
    auto raise = [&](const std::string& key, int amount) {
        if (!walletcounter(*inv, key)) return;
        if (!totals.count(key)) order.push_back(key);
        totals[key] += amount;
    };
    const std::string id = uid();
    for (race r : {level, powerrace, idlerace}) {
        const auto& board = p.boards[static_cast<size_t>(r)];
        // A race not entered has no board and gives no result or popup. If none was entered, pay
        // still stores the marker, which ends later checks early.
        if (!board) continue;
        // Highest value first; equal values come by key, the later one ranking higher.
        std::vector<std::string> ids;
        for (const Snapshot& c : board->children()) ids.push_back(c.key());
        std::reverse(ids.begin(), ids.end());
        if (ids.size() > static_cast<size_t>(kBoard)) ids.resize(kBoard);
        int rank = kOutside;
        // A player with an entry but outside the 50 read keeps kOutside and is paid by that band.
        if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) rank = static_cast<int>(it - ids.begin()) + 1;
        const racerewards& table = rewards[static_cast<size_t>(r)];
        std::array<int, 7> amounts{};
        if (static_cast<size_t>(band(rank)) < table.rows.size()) amounts = table.rows[static_cast<size_t>(band(rank))];
        // The seventh amount is for the top five only. It is raised before the others, so its
        // counter is saved first; an index 6 in saveorder would add it a second time.
        if (rank > 5) amounts[6] = 0;
        if (rank <= 5) raise(table.slots[6], amounts[6]);
        for (int slot : table.saveorder) raise(table.slots[static_cast<size_t>(slot)], amounts[static_cast<size_t>(slot)]);
        results.push_back({r, rank, amounts});
    }

    // The marker and every raised counter are stored as one update: all of it or none.
    std::map<std::string, int> issued;
    // The balances as they stand when the update is sent. The counters in memory stay unchanged
    // until it succeeds, so a failed update leaves nothing to take back.
    for (const std::string& key : order) issued[key] = *walletcounter(*inv, key);
    database::group together(data.get(), safe([this, results, totals, issued](const DbResult& r) {
        paying_ = false;
        if (!r.completed()) return;
        show(ban, false);
        for (const auto& [key, amount] : totals) {
            int* c = walletcounter(*inv, key);
            if (!c) continue;
            // Compared before the amount is added. With 100 issued and a payout of 50, the update
            // stores 150; if 30 were spent meanwhile, the counter stands at 70, becomes 120 and is
            // saved again.
            const bool moved = *c != issued.at(key);
            *c += amount;
            // A change made while the update was on its way was stored without the payout.
            if (moved && data) data->sendnormaldata(key, *c);
        }
        for (const result& x : results) showpopup(x.r, x.rank, x.amounts);
    }));
    // Opened inside the group, like the counters below, so the marker cannot be stored without the
    // rewards or the rewards without it.
    data->sendvalue(childseg(races().child("rew"), id), Json(1));
    for (const std::string& key : order) data->sendnormaldata(key, issued[key] + totals[key]);
}

void zeventz::showpopup(race r, int rank, const std::array<int, 7>& amounts) {
    const Ref<Animation>& anim = r == level ? rew : r == powerrace ? rew1 : rew2;
    if (anim) anim->object().children();   // its labels are made on first need
    const Ref<Label>& ranklabel = r == level ? showrank : r == powerrace ? showrank1 : showrank2;
    const std::vector<Ref<Label>>& labels = r == level ? showrews : r == powerrace ? showrews1 : showrews2;
    if (ranklabel) ranklabel->setText(rank == kOutside ? std::string("Rank 50+") : "Rank " + std::to_string(rank));
    for (size_t i = 0; i < labels.size() && i < amounts.size(); ++i)
        if (labels[i]) labels[i]->setText(std::to_string(amounts[i]));
    if (!anim) return;
    anim->object().setActive(true);
    anim->play();
    // Extra object for the top five, the same ranks that get the seventh amount. gm:: is needed
    // because the member empty, the blank picture, hides the type.
    if (rank <= 5)
        if (auto* extra = anim->object().getInChildren<gm::empty>(true)) extra->object().setActive(true);
}

}  // namespace gm

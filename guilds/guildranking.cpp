/*
 * Shows the guild-boss and guild-war boards in one shared panel. Each board has its own snapshot
 * and countdown: while the countdown that update() lowers is above 0, the kept snapshot is drawn
 * again instead of a new read. Both paths end in shows(), which fills the rows and looks up the
 * player's own guild among them.
 */
#include "guilds/guildranking.h"

#include <algorithm>

#include "guilds/guild.h"
#include "guilds/guildnhandler.h"
#include "platform/engine.h"

namespace gm {

void guildranking::update(float dt) {
    if (counter > 0) counter -= dt;
    if (counter1 > 0) counter1 -= dt;
}

void guildranking::guildboss() {
    if (counter > 0) return shows(snap1);
    const int t = ban.raise(*this);
    counter = kGuard;
    // The board is the one of the period that guildnhandler last settled on, not one worked out
    // from the clock here.
    const std::string period = ghandler ? ghandler->weeklyseaosn : std::string("0");
    guildnodes::named(engine().db().child("guildboss"), period)
        .child("ranking")
        .orderByValue()
        .limitToLast(kRows)
        .get(safe([this, t](const DbResult& r, const Snapshot& s) {
            // An answer whose wait ticket is no longer current is dropped, so it can't lower the
            // panel of a later request or replace its result.
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            snap1 = s;
            shows(snap1);
        }));
}

void guildranking::guildwar() {
    if (counter1 > 0) return shows(snap2);
    const int t = ban.raise(*this);
    counter1 = kGuard;
    engine()
        .db()
        .child("guildwar/ranking")
        .child(std::to_string(links.season()))
        .orderByValue()
        .limitToLast(kRows)
        .get(safe([this, t](const DbResult& r, const Snapshot& s) {
            if (!ban.current(t)) return;
            ban.lower();
            if (!r.completed()) return;
            snap2 = s;
            shows(snap2);
        }));
}

void guildranking::shows(const Snapshot& result) {
    const std::string own = guild ? guild->guildname : std::string();
    if (showname) showname->setPlayerText(own);
    const std::vector<row>& board = sm();
    std::vector<std::pair<std::string, std::string>> rows(board.size());
    // Values arrive in ascending order, so rows are filled from the bottom up. With four rows and
    // values 10, 20, 30 they land in rows 3, 2 and 1; the partition below then moves 30 to row 0.
    // Hidden guilds use up no row.
    int p = static_cast<int>(board.size()) - 1;
    for (const Snapshot& e : result.children()) {
        if (std::find(hidden.begin(), hidden.end(), e.key()) != hidden.end()) continue;
        if (p < 0) break;
        rows[static_cast<size_t>(p--)] = {e.key(), std::to_string(e.toInt())};
    }
    // Filled rows move to the top in their order: the highest value at row 0.
    std::stable_partition(rows.begin(), rows.end(), [](const auto& r) { return !r.first.empty(); });
    // These marks stay when the player has no guild name or the guild is not among the rows;
    // otherwise the rank is the row index plus one, so hidden guilds don't count towards it.
    std::string rank = "??", score = "??";
    for (size_t j = 0; j < board.size(); ++j) {
        if (board[j].showname) board[j].showname->setPlayerText(rows[j].first);
        if (board[j].showscore) board[j].showscore->setText(rows[j].second);
        if (!own.empty() && rows[j].first == own) {
            rank = std::to_string(j + 1);
            score = rows[j].second;
        }
    }
    if (showrank) showrank->setText(rank);
    if (showscore) showscore->setText(score);
    show(edp);
}

}  // namespace gm

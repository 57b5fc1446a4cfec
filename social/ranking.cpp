/*
 * Shows the four leaderboards in one shared set of rows and opens a player's profile from a tapped
 * row. Each board has its own countdown and cached snapshot: board() either redraws from the cache
 * or reads the database, and both ways end in shows(). shows() clears the rows, fills them, closes
 * gaps and then looks up the player's own rank, an order that matters because the rank is simply
 * the final row position.
 */
#include "social/ranking.h"

#include "core/herochoice.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "social/chats.h"

namespace gm {

void rankingsmall::sendas() {
    // clearrow() empties the score, so an empty score marks a row with no player to open.
    if (!showscore || showscore->text().empty()) return;
    if (chats) chats->showdata(uid);
}

void ranking::start() {
    if (!reference.valid()) reference = engine().db();
    // Rows not made yet are listed when a board first needs them.
    if (sm.empty() && !(rowlist && rowlist->childrenWaiting())) gather();
}

void ranking::update(float dt) {
    for (float* guard : {&counter, &counter1, &counter2, &counter3})
        if (*guard > 0) *guard -= dt;
}

void ranking::gather() {
    sm.clear();
    if (!reference.valid()) reference = engine().db();
    if (!rowlist) return;
    // The order of the children becomes the rank order; children without a rankingsmall are
    // skipped.
    for (const auto& child : rowlist->children())
        if (auto* row = child->get<rankingsmall>()) sm.emplace_back(*row);
}

void ranking::power() { board("power", counter, snap1); }
void ranking::level() { board("level", counter1, snap2); }
void ranking::idle() { board("idle", counter2, snap3); }
void ranking::tower() { board("tower", counter3, snap4); }

void ranking::board(const char* name, float& guard, Snapshot& cache) {
    if (sm.empty()) gather();
    if (guard > 0) {
        shows(cache);
        return;
    }
    if (ban) ban->setActive(true);
    // Set before the read is sent, so another tap during the wait redraws the cache instead of
    // reading again.
    guard = kGuard;
    const DbRef servers = reference.child("serverXs");
    const DbRef node = childseg(servers, inventory ? inventory->servername : std::string()).child(name);
    // The order is ascending, so limitToLast keeps the highest values. Capturing cache by
    // reference works because the callers pass members of this component, not locals.
    node.orderByChild("value").limitToLast(kRows).get(safe([this, &cache](const DbResult& r, const Snapshot& s) {
        // A failed read keeps the rows and the cache; the wait panel comes down so that the
        // screen stays usable.
        if (ban) ban->setActive(false);
        if (!r.completed()) return;
        cache = s;
        shows(cache);
    }));
}

std::string ranking::picture(int number) const {
    // A picture number outside the scene's list shows the default picture.
    if (!heroc || number < 0 || number >= static_cast<int>(heroc->pics.size())) return ddeful;
    return heroc->pics[static_cast<size_t>(number)];
}

void ranking::clearrow(rankingsmall& row) const {
    if (row.showname) row.showname->setText("");
    if (row.showscore) row.showscore->setText("");
    if (row.pic) row.pic->sprite = ddeful;
    row.uid.clear();
}

void ranking::shows(const Snapshot& snapshot) {
    if (sm.empty()) gather();
    if (heroc) {
        if (showname) showname->setPlayerText(heroc->playername);
        if (showprof) showprof->sprite = picture(heroc->profilepic);
    }
    std::vector<rankingsmall*> rows;
    for (const auto& r : sm)
        if (r) rows.push_back(&*r);
    // Entries may lack a name, score or picture; without this clearing, such a row would keep what
    // the last board wrote there.
    for (rankingsmall* row : rows) clearrow(*row);

    // Lowest value first, written from the bottom row up.
    int k = static_cast<int>(rows.size()) - 1;
    // With three rows and the values 10 and 30, 10 goes to the third row and 30 to the second; the
    // passes below then lift them to rows two and one.
    for (const Snapshot& entry : snapshot.children()) {
        if (k < 0) break;
        rankingsmall& row = *rows[static_cast<size_t>(k--)];
        row.uid = entry.key();
        if (entry.hasChild("value") && row.showscore)
            row.showscore->setText(fmtUpTo(static_cast<float>(entry.child("value").toFloat()), 1));
        if (entry.hasChild("name") && row.showname) row.showname->setPlayerText(entry.child("name").text());
        if (entry.hasChild("prof") && row.pic)
            row.pic->sprite = picture(static_cast<int>(entry.child("prof").toInt()));
    }

    // Named rows move up over rows without a name.
    auto named = [](const rankingsmall* r) { return r->showname && !r->showname->text().empty(); };
    // One pass moves a named row up by at most one place per blank it meets, so several blanks
    // need several passes. Named rows never swap with each other, which keeps the value order.
    for (size_t pass = 0; pass < rows.size(); ++pass) {
        // Written as i + 1 < size because size() - 1 would wrap around when there are no rows.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            rankingsmall& up = *rows[i];
            rankingsmall& down = *rows[i + 1];
            if (named(&up) || !named(&down)) continue;
            if (up.showname) up.showname->copyText(*down.showname);
            up.uid = down.uid;
            if (up.showscore) up.showscore->setText(down.showscore ? down.showscore->text() : std::string());
            if (up.pic) up.pic->sprite = down.pic ? down.pic->sprite : ddeful;
            clearrow(down);
        }
    }

    // The question marks stay when the player is not among the rows.
    if (showrank) showrank->setText("??");
    if (showscore) showscore->setText("??");
    const std::string own = server ? server->stringo[0] : std::string();
    // Cleared rows have an empty uid, so an empty own id would match a blank row; the loop is
    // skipped in that case.
    for (size_t i = 0; i < rows.size() && !own.empty(); ++i) {
        if (rows[i]->uid != own) continue;
        if (showrank) showrank->setText(std::to_string(i + 1));
        if (showscore) showscore->setText(rows[i]->showscore ? rows[i]->showscore->text() : std::string());
        break;
    }
    if (edp) edp->setActive(true);
}

}  // namespace gm

// Creator codes, the free pack and the first-purchase reward.
#include "core/database.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "events/events.h"
#include "gear/inventory.h"
#include "platform/engine.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

constexpr const char* kNoCode =
    "You are currently not using any Creator's code, Enter a Creator's code to earn 20% Bonus VIP points on any "
    "purchase.";
constexpr const char* kExpired = "The Content Creator's code you were using has expired, please enter a new code.";
constexpr const char* kUnknown = "The Content Creator's code you entered doesn't exist.";

// The underscore is there because `using` is a C++ keyword.
std::string using_(const std::string& code) { return "You are currently using '" + code + "' code"; }

}  // namespace

// Confirms that the stored code still has a creator under "content". Without a stored code it only
// shows the invitation and reads nothing.
void Purchaser::checkercode() {
    if (contentcode.empty()) {
        if (showcode) showcode->setText(kNoCode);
        return;
    }
    // The copy lets the answer be matched with the code it was asked for, since contentcode can
    // change while the read is under way.
    const std::string code = contentcode;
    // Forgets the code in memory and in the player's record, so that the next check starts from
    // "no code" and doesn't report the expiry again. Without a user id there is no record path to
    // write to.
    auto gone = [this] {
        contentcode.clear();
        if (!uid().empty())
            reference.child("serverXs").child(servername()).child("users").child(uid()).child("contentcode").set(Json(""));
        show(contentetner);
        show(activecode, false);
        if (showcode) showcode->setText(kExpired);
    };
    // A stored code that cannot be a single key names no creator.
    if (segmentError(code)) return gone();
    reference.child("content").child(code).get(safe([this, code, gone](const DbResult& r, const Snapshot& s) {
        // A failed read proves nothing about the creator, so the code is kept; an answer about a
        // code since replaced is dropped.
        if (!r.completed() || contentcode != code) return;
        // The read succeeded and found no entry, which is what counts as expired.
        if (!s.exists()) return gone();
        show(activecode);
        if (showcode) showcode->setText(using_(code));
    }));
}

// The bandupe overlay goes up before the read and comes down on each way out: refused, failed or
// accepted. A new way out has to hide it as well.
void Purchaser::entercode() {
    show(bandupe);
    const std::string text = inputx ? inputx->text() : std::string();
    // A refused entry also drops the code that was in use before, both in memory and in the
    // player's record.
    auto refuse = [this] {
        contentcode.clear();
        if (!uid().empty())
            reference.child("serverXs").child(servername()).child("users").child(uid()).child("contentcode").set(Json(""));
        show(contentetner);
        show(activecode, false);
        if (showcode) showcode->setText(kUnknown);
        show(bandupe, false);
    };
    // Checked as a database key before any read: "/" would reach another node.
    if (text.empty() || segmentError(text)) return refuse();
    reference.child("content").child(text).get(safe([this, text, refuse](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) {
            // Nothing changes; the overlay goes so that the player can try again.
            show(bandupe, false);
            return;
        }
        // A code shorter than kMinCode is refused even if an entry exists. utf8Length measures
        // characters, not bytes, so accented letters don't make a code seem longer.
        if (!s.exists() || utf8Length(text) < static_cast<size_t>(kMinCode)) return refuse();
        show(bandupe, false);
        show(contentetner, false);
        show(activecode);
        // Stored only after the read has confirmed it, so a failed read leaves the earlier code in
        // place.
        contentcode = text;
        if (!uid().empty())
            reference.child("serverXs").child(servername()).child("users").child(uid()).child("contentcode").set(Json(text));
        if (showcode) showcode->setText(using_(text));
    }));
}

// Records an amount for the creator in use, filed by month, code, user and time, so that purchases
// at different times get entries of their own. Does nothing without a code, with one that can't be
// a database key, or without a user id.
void Purchaser::addtocode(int amount) {
    if (contentcode.empty() || segmentError(contentcode) || uid().empty()) return;
    const UtcTime now = engine().clock().now();
    // Year and month are joined without padding: year 2025 and month 3 give "20253".
    const DbRef entry = reference.child("contentadd")
                            .child(std::to_string(now.year) + std::to_string(now.month))
                            .child(contentcode)
                            .child(uid())
                            .child(events::timekey(now));
    // Joins the delivery's update when one is open.
    if (data) data->sendvalue(entry, Json(amount));
    else entry.set(Json(amount));
}

// Given once: freepack is 0 until the pack is taken, then 1 for good. Without an inventory it
// returns before the flag changes, so the pack stays available.
void Purchaser::buyfreepack() {
    if (freepack != 0 || !inv) return;
    if (audo) audo->play();
    // Goods, VIP points and the freepack flag are all saved before together.close(), so the flag
    // goes out with what it accounts for.
    database::group together(data.get());
    inv->upform += 2;
    inv->opgold += 10;
    inv->upstar += 15;
    inv->book2 += 10;
    inv->book1 += 20;
    inv->gold += 5000;
    inv->idlez1 += 1;
    vip += 10;
    // Called once vip holds its new total.
    if (heroc) heroc->updtvip();
    save("vip", vip);
    save("opgold", inv->opgold);
    save("upform", inv->upform);
    save("upstar", inv->upstar);
    save("book2", inv->book2);
    save("book1", inv->book1);
    save("gold", inv->gold);
    save("idlez1", inv->idlez1);
    freepack = 1;
    save("freepack", freepack);
    together.close();
    show(bought2);
}

// firsts must be exactly 1 to claim; it becomes 2 here, so a second call returns at once, as does
// a call at any other value.
void Purchaser::claimfirst() {
    if (firsts != 1 || !inv) return;
    if (audo) audo->play();
    database::group together(data.get());
    inv->diamonds += 2500;
    inv->upstar += 15;
    inv->gold += 7500;
    inv->upform += 3;
    inv->benergy += 20;
    // Raised within the group, so the claimed state is saved along with the reward.
    firsts = 2;
    save("diamonds", inv->diamonds);
    save("upstar", inv->upstar);
    save("gold", inv->gold);
    save("upform", inv->upform);
    save("benergy", inv->benergy);
    save("firsts", firsts);
    together.close();
    show(claim, false);
    show(claimed);
}

}  // namespace gm

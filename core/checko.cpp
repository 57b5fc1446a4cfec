/*
 * Keeps three flags, for a second session, a required update and maintenance, which update() turns
 * into screens on each frame. start() schedules the listener check, the service poll and the guild
 * last-seen write; the latter two schedule their own next run from the answer. Guild writes share
 * one path: withguild() looks up the player's guild, then setmember() changes one key of the
 * member record. `pop` must hold this session's token before watch() runs, or the session takes
 * its own token for another's.
 */
#include "core/checko.h"

#include <string>

#include "core/debuglog.h"
#include "core/playerrecord.h"
#include "core/records.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

namespace {
constexpr double kDel = 3, kGetter = 2, kPoll = 15, kGuildFirst = 5, kGuildEvery = 300;
constexpr size_t kGuildKeyMin = 3;

// Maintenance notice key of the service state by language; empty for none.
const char* noticekey(int lang) {
    switch (lang) {
        case 0: return "maint-en";
        case 1: return "maint-id";
        case 2: return "maint-pr";
        case 3: return "maint-kr";
        default: return "";
    }
}
}  // namespace

std::string checko::serverkey() const {
    const wallet* w = purse ? purse() : nullptr;
    return w ? w->servername : std::string();
}

std::string checko::uid() const { return server ? server->stringo[0] : std::string(); }
// User id and server key joined without a separator: "u1" on "s2" gives "u1s2", so the guild entry
// is kept per server.
std::string checko::uidk() const { return uid() + serverkey(); }

void checko::start() {
    invoke("del", kDel, [this] { del(); });
    invoke("getter", kGetter, [this] { getter(); });
    invoke("sendguildtime", kGuildFirst, [this] { sendguildtime(); });
    if (local) setlang(local->i(7));
}

void checko::watch(const DbRef& checker) {
    exo = checker;
    checker_ = checker.listen(safe([this](const DbResult& r, const Snapshot& s) { savencall(r, s); }));
}

void checko::savencall(const DbResult& r, const Snapshot& change) {
    // The listener also reports the token this session wrote, which equals `pop` and is ignored; a
    // different one means another hub load has replaced it.
    if (!r.completed() || !change.exists() || change.text() == pop) return;
    tick = 1;
    if (closer) {
        loop().setTimeScale(0);
        show(closer);
    }
}

// `exo` is set only by watch(): with no listener 3 s after the start, the session is stopped as if
// a second one had appeared.
void checko::del() {
    if (!exo) tick = 1;
}

void checko::update(float) {
    // Repeated on every frame while the flag stands, and nothing here clears it: code that hides
    // the screen or restarts time is overruled on the next frame.
    if (tick == 1) {
        show(closer);
        if (loop().timeScale() != 0) loop().setTimeScale(0);
    }
    if (upd == 1) show(updateob);
    if (state == 1) {
        if (loop().timeScale() != 0) loop().setTimeScale(0);
        show(maintenance);
    }
}

void checko::getter() {
    engine().db().child("appdata").get(safe([this](const DbResult& r, const Snapshot& s) {
        if (r.failed()) return;   // the poll ends for good
        if (r.completed()) {
            int v = 0;
            if (wholeint(s.child("state"), v) && v == 1) {
                state = 1;
                show(maintenance);
            }
            // Strictly greater: with version 12, a stored 12 passes and 13 brings up the update
            // screen, which leaves time running.
            if (wholeint(s.child("versionz"), v) && v > version) {
                upd = 1;
                show(updateob);
            }
            const std::string key = noticekey(local ? local->i(7) : 0);
            if (!key.empty() && s.hasChild(key) && showm) showm->setText(s.child(key).text());
        }
        // Scheduled from the answer, so the next request goes out 15 s after this one is settled
        // and slow replies don't pile up.
        invoke("getter", kPoll, [this] { getter(); });
    }));
}

void checko::setlang(int p) {
    if (uid().empty()) return;
    engine().db().child("lang").child(uid()).set(Json(p));
}

void checko::withguild(std::function<void(const DbRef& member)> write) {
    if (uid().empty()) return;
    engine().db().child("guilds/state").child(uidk()).get(
        safe([this, write = std::move(write)](const DbResult& r, const Snapshot& s) {
            if (r.failed()) {
                debuglog("failed");
                return;
            }
            if (!r.completed() || !s.exists()) return;
            const std::string guild = s.text();
            if (guild.size() < kGuildKeyMin) return;
            // The key comes from the database: it must name one node, never a path.
            if (guild.find('/') != std::string::npos || segmentError(guild)) return;
            write(engine().db().child("guilds/guild").child(guild).child("members").child(uidk()));
        }));
}

namespace {
// Sets `key` of the member record only while the record exists, so that a guild that was
// disbanded (or a member who left) is never written back into being.
void setmember(const DbRef& m, const std::string& key, Json value, TransactionDoneFn done = {}) {
    m.transaction(
        [key, value](const Json& cur) -> std::optional<Json> {
            if (!cur.is_object()) return std::nullopt;
            Json next = cur;
            next[key] = value;
            return next;
        },
        std::move(done));
}
}  // namespace

void checko::sendpower() {
    // The power is read when the guild lookup answers, not at the call, and halves go to the even
    // neighbour: 1234.5 is stored as 1234.
    withguild([this](const DbRef& m) { setmember(m, "power", Json(roundHalfEven(lineuppower ? lineuppower() : 0))); });
}

void checko::sendnewname(const std::string& newname) {
    withguild([newname](const DbRef& m) { setmember(m, "name", Json(newname)); });
}

void checko::sendpic(int val) {
    withguild([val](const DbRef& m) { setmember(m, "prof", Json(val)); });
}

void checko::sendguildtime() {
    withguild([this](const DbRef& m) {
        const UtcTime t = engine().clock().now();
        // Unpadded texts: 09:05 is stored as hour "9" and minute "5".
        const Json time = {{"year", std::to_string(t.year)},
                           {"month", std::to_string(t.month)},
                           {"day", std::to_string(t.day)},
                           {"hour", std::to_string(t.hour)},
                           {"minute", std::to_string(t.minute)}};
        setmember(m, "time", time, safe([this](const DbResult& r, bool, const Snapshot&) {
            if (r.completed()) invoke("sendguildtime", kGuildEvery, [this] { sendguildtime(); });
        }));
    });
}

void checko::close() { engine().device().quit(); }

}  // namespace gm

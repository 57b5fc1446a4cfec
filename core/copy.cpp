#include "core/copy.h"

#include "core/records.h"
#include "platform/engine.h"

namespace gm {

namespace {
constexpr float kArmed = 2;
constexpr float kStalled = 5;
constexpr double kRemoveAfter = 2;
}  // namespace

bool copy::blocked() const { return shown(maint) || shown(banz) || shown(updateob) || shown(dupez); }

void copy::sendnormaldata(const std::string& keyname, double value) {
    send("users/" + (server ? server->stringo[0] : std::string()), keyname, value);
}

void copy::sendhero(const std::string& keyname, const std::string& keyname2, double value) {
    const std::string uid = server ? server->stringo[0] : std::string();
    // An empty slot name leaves the path without its key: treat it like an empty key.
    send("playerdata/" + uid + "/hero/" + keyname, keyname.empty() ? std::string() : keyname2, value);
}

void copy::sendlvl(const std::string& keyname, double value) {
    send("playerdata/" + (server ? server->stringo[0] : std::string()) + "/forshow", keyname, value);
}

std::string copy::serverkey() const {
    const wallet* w = purse ? purse() : nullptr;
    return w ? w->servername : std::string();
}

void copy::send(const std::string& tail, const std::string& keyname, double value) {
    if (blocked()) return;
    timer = kArmed;
    const std::string uid = server ? server->stringo[0] : std::string();
    if (uid.empty() || keyname.empty()) return;   // stays armed: the mark shows 3 s later
    const std::string srv = serverkey();
    DbRef ref = engine().db().child("serverXs").child(srv).child(tail).child(keyname);
    ref.set(Json(value), safe([this](const DbResult& r) { answered(r); }));
}

void copy::answered(const DbResult& r) {
    // Only an acknowledged write counts: a failed or cancelled one keeps the mark.
    if (!r.completed()) return;
    timer = 0;
    setstalled(false);
    scene().destroy(&object(), kRemoveAfter);
}

void copy::sendall(const std::vector<entry>& entries, DoneFn done) {
    DbRef root = engine().db();
    if (blocked()) {
        root.update({}, [done = std::move(done)](const DbResult&) { if (done) done(DbResult::cancelled()); });
        return;
    }
    timer = kArmed;
    const std::string srv = serverkey();
    DbEntries all;
    if (segmentError(srv)) all.emplace_back(std::string(), Json());   // refuses the update
    for (const entry& e : entries) {
        const std::string path = e.tail.empty() ? e.keyname : "serverXs/" + srv + "/" + e.tail + "/" + e.keyname;
        mergeEntry(all, path, e.value);
    }
    root.update(all, [self = safe([this](const DbResult& r) { answered(r); }), done = std::move(done)](
                         const DbResult& r) mutable {
        self(r);
        if (done) done(r);
    });
}

// The mark follows the count of stalled writers, which only setstalled changes: nothing
// else shows or hides it, so a frame need not set it again.
void copy::update(float dt) {
    if (timer >= kArmed && timer <= kStalled) timer += dt;
    setstalled(timer >= kStalled);
}

void copy::setstalled(bool on) {
    if (on == stalled_) return;
    stalled_ = on;
    *stalls_ += on ? 1 : -1;
    showmark();
}

void copy::showmark() const { show(nowifi, *stalls_ > 0); }

void copy::onDestroy() { setstalled(false); }

}  // namespace gm

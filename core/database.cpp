#include "core/database.h"

#include <string>

#include "core/checko.h"
#include "core/copy.h"
#include "core/debuglog.h"
#include "core/herochoice.h"
#include "core/playerrecord.h"
#include "core/records.h"
#include "core/time.h"
#include "platform/engine.h"

namespace gm {

namespace {

constexpr double kFinalCheck = 3;

}  // namespace

std::string database::uid() const { return server ? server->stringo[0] : std::string(); }

std::string database::serverkey() const {
    const wallet* w = purse ? purse() : nullptr;
    return w ? w->servername : std::string();
}

DbRef database::serverref() const {
    return engine().db().child("serverXs").child(serverkey());
}

void database::step(std::string_view name, const std::function<void()>& fn) {
    if (onstep) onstep(name);
    fn();
}

// --- writers ---

gm::copy* database::newwriter() {
    if (!copy) return nullptr;
    return scene().instantiate(*copy).get<gm::copy>();
}

void database::sendnormaldata(const std::string& keyname, double value) {
    if (gather("users/" + uid(), keyname, Json(value))) return;
    if (gm::copy* w = newwriter()) w->sendnormaldata(keyname, value);
}

void database::sendherodata(const std::string& keyname, const std::string& keyname2, double value) {
    if (!keyname.empty() && gather("playerdata/" + uid() + "/hero/" + keyname, keyname2, Json(value))) return;
    if (gm::copy* w = newwriter()) w->sendhero(keyname, keyname2, value);
}

void database::sendlvl(const std::string& keyname, double value) {
    if (gather("playerdata/" + uid() + "/forshow", keyname, Json(value))) return;
    if (gm::copy* w = newwriter()) w->sendlvl(keyname, value);
}

void database::sendvalue(const DbRef& ref, Json value) {
    if (groups_ > 0 && ref.valid()) {
        gathered_.push_back({std::string(), ref.path(), std::move(value)});
        return;
    }
    ref.set(std::move(value));
}

// A write with no user or no key goes through a writer of its own, as outside a group: it
// sends nothing and keeps the no-connection mark.
bool database::gather(const std::string& tail, const std::string& keyname, Json value) {
    if (groups_ == 0 || uid().empty() || keyname.empty()) return false;
    // A user id that is no single path segment would move the write elsewhere: the
    // whole group is refused instead (an empty path fails the update).
    if (segmentError(uid())) gathered_.push_back({std::string(), std::string(), Json()});
    gathered_.push_back({tail, keyname, std::move(value)});
    return true;
}

database::group::group(database* hub, DoneFn done) : hub_(hub) {
    if (!hub_) return;
    ++hub_->groups_;
    if (done) hub_->groupdone_.push_back(std::move(done));
}

void database::group::close() {
    if (!hub_) return;
    database* hub = hub_;
    hub_ = nullptr;
    if (--hub->groups_ == 0) hub->sendgroup();
}

void database::sendgroup() {
    std::vector<gm::copy::entry> entries = std::move(gathered_);
    std::vector<DoneFn> done = std::move(groupdone_);
    gathered_.clear();
    groupdone_.clear();
    auto answer = [done = std::move(done)](const DbResult& r) {
        for (const DoneFn& d : done) if (d) d(r);
    };
    if (entries.empty()) {
        engine().db().update({}, std::move(answer));
        return;
    }
    gm::copy* w = newwriter();
    if (!w) return engine().db().update({}, [answer](const DbResult&) { answer(DbResult::cancelled()); });
    w->sendall(entries, std::move(answer));
}

// --- load ---

void database::getdata() {
    show(ban);
    invoke("finalcheck", kFinalCheck, [this] { finalcheck(); });
    if (wallet* w = purse ? purse() : nullptr; w && server) w->servername = server->stringo[1];

    // Random 0..9998, then the UTC second, minute and hour, without separators.
    const UtcTime now = engine().clock().now();
    const std::string token = std::to_string(engine().random().rangeInclusive(0, 9998)) +
                              std::to_string(now.second) + std::to_string(now.minute) +
                              std::to_string(now.hour);
    if (checko) checko->pop = token;
    const DbRef user = serverref().child("users").child(uid());
    const DbRef checker = user.child("checker");
    checker.set(Json(token), safe([this, user, checker](const DbResult& r) {
        if (r.failed()) debuglog("failed");
        if (!r.completed()) return loadfailed();
        if (checko) checko->watch(checker);
        user.get(safe([this](const DbResult& rr, const Snapshot& s) {
            if (!rr.completed()) return loadfailed();
            recordloaded(s);
        }));
        engine().device().setKeepAwake(true);
    }));
}

void database::recordloaded(const Snapshot& s) {
    if (s.exists()) loadkeys(*this, recordkeys, s);
    if (heroc && heroc->banned > 0) show(heroc->bannedob);
    runsteps(recordsteps);
}

void database::runsteps(const std::vector<loadstep>& steps) {
    // A step may show a screen that ends the load (a scene reload): keep a copy.
    const std::vector<loadstep> list = steps;
    for (const loadstep& s : list)
        if (!s.when || s.when()) step(s.name, s.run);
}

void database::getmoredata() {
    serverref().child("playerdata").child(uid()).get(safe([this](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return loadfailed();
        profileloaded(s);
    }));
}

void database::profileloaded(const Snapshot& s) {
    if (clearroster) clearroster();
    if (s.exists()) {
        loadkeys(*this, profilekeys, s.child("forshow"));
        if (loadroster) loadroster(s);
    }
    runsteps(profilesteps);

    show(startob, false);
    show(mainob);
    show(error, false);
    show(ban, false);
}

void database::loadfailed() {
    // The load panel holds every control: without the error panel and its restart the
    // player would wait behind it for good.
    show(error);
}

void database::finalcheck() {
    if (shown(mainob) || shown(batob)) return;
    if (heroc && heroc->tutorailstate > 1) show(error);
}

}  // namespace gm

#include "server/conn.h"

#include <sodium.h>

namespace gm::srv {

void Conn::handle(wire::Request req) {
    const std::string what = req.op + (req.path.empty() && req.op != "get" ? "" : " " + joinPath(req.path));
    if (!hello_ && req.op != "hello")
        return refuse(req.id, what, {wire::code::kHandshake, "the first message must be hello"}, false);
    if (inflight_ >= wire::kMaxInFlight)
        return refuse(req.id, what,
                      {wire::code::kTooManyRequests,
                       "more than " + std::to_string(wire::kMaxInFlight) + " requests are waiting for answers"},
                      false);
    ++inflight_;
    const int64_t id = *req.id;
    const std::string& op = req.op;
    auto denied = [&](const std::string& why) { refuse(req.id, what, {wire::code::kDenied, why}, true); };

    if (op == "hello") {
        if (req.version != wire::kVersion)
            return refuse(req.id, what,
                          {wire::code::kHandshake,
                           "this server speaks protocol version " + std::to_string(wire::kVersion)},
                          true);
        hello_ = true;
        helloTimer_.cancel();
        return reply(id, Json{{"version", wire::kVersion}, {"server", "gravenmoor-server"}});
    }
    if (op == "ping") return reply(id);
    if (op == "get") {
        if (auto e = s_.rules->checkRead(req.path, caller_)) return denied(*e);
        const bool query = req.query.has_value();
        client_->get(req.path, query ? &*req.query : nullptr,
                     guard([req, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                         c.answer(req, r, r.completed() ? withOrder(Json::object(), snap, query) : Json::object());
                     }));
        return;
    }
    if (op == "listen") {
        if (listeners_.count(req.listener))
            return refuse(req.id, what,
                          {wire::code::kMalformed, "listener " + std::to_string(req.listener) + " is in use"}, true);
        if (listeners_.size() >= wire::kMaxListeners)
            return refuse(req.id, what,
                          {wire::code::kTooManyListeners,
                           "a connection may hold " + std::to_string(wire::kMaxListeners) + " listeners"},
                          true);
        if (auto e = s_.rules->checkRead(req.path, caller_)) return denied(*e);
        const bool query = req.query.has_value();
        const uint64_t l = req.listener;
        const ListenerId lid = client_->listen(req.path, query ? &*req.query : nullptr,
                                               guard([l, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                                                   c.sendEvent(l, r, snap, query);
                                               }));
        listeners_.emplace(l, Listening{DbListener(client_, lid), req.path});
        return reply(id);
    }
    if (op == "unlisten") {
        listeners_.erase(req.listener);
        return reply(id);
    }
    if (op == "set" || op == "update") {
        if (op == "set") req.writes.push_back(DbWrite{req.path, req.value});
        if (s_.pg) {
            PgChange ch;
            if (auto e = checkStored(req.writes, ch)) return denied(*e);
            // Answered once in this process's tree, without waiting for a frame.
            ch.writes = std::move(req.writes);
            ++writesOpen_;
            s_.pg->submit(std::move(ch), guard([req, what](Conn& c, const PgChange& ch, const DbResult& r) {
                              c.later([req, r, what, refused = ch.refused](Conn& c) {
                                  if (!refused.empty()) c.refuse(req.id, what, {wire::code::kDenied, refused}, true);
                                  else c.answer(req, r);
                              });
                              c.written();
                          }));
            return;
        }
        for (const auto& w : req.writes)
            if (auto e = s_.rules->checkWrite(w.path, w.value, [&] { return s_.db->valueNow(w.path); }, caller_))
                return denied(*e);
        auto done = guard([req](Conn& c, const DbResult& r) { c.answer(req, r); });
        if (op == "set") client_->set(req.path, req.value, std::move(done));
        else client_->update(std::move(req.writes), std::move(done));
        return;
    }
    if (op == "cas") {
        if (s_.pg) {
            PgChange ch;
            if (auto e = checkStored({DbWrite{req.path, req.value}}, ch)) return denied(*e);
            return casStored(std::move(req), std::move(ch), what);
        }
        if (auto e = s_.rules->checkWrite(req.path, req.value, [&] { return s_.db->valueNow(req.path); }, caller_))
            return denied(*e);
        if (!req.tx.empty() && s_.txDone.count(req.tx)) return reply(id, Json{{"committed", true}});
        Json current = s_.db->valueNow(req.path);
        if (current != req.expect) return reply(id, Json{{"committed", false}, {"value", std::move(current)}});
        client_->set(req.path, req.value, guard([req](Conn& c, const DbResult& r) {
                         if (r.completed()) c.s_.rememberTx(req.tx);
                         c.answer(req, r, Json{{"committed", true}});
                     }));
        return;
    }
    if (op == "operator") {
        const bool match = !s_.opKey.empty() && req.key.size() == s_.opKey.size() &&
                           sodium_memcmp(req.key.data(), s_.opKey.data(), req.key.size()) == 0;
        if (!match) return denied("wrong operator key");
        caller_.operatorKey = true;
        s_.log("conn " + std::to_string(n_) + " is the operator");
        return reply(id);
    }
    if (op == "signOut") {
        if (!token_.empty())
            asio::post(s_.authCtx, [&s = s_, t = token_] { s.accounts->signOut(t); });
        token_.clear();
        setUid({});
        return reply(id);
    }
    // The sign-in operations run on the accounts' thread; the connection's later
    // requests wait for them, since they may depend on who is signed in.
    paused_ = true;
    const int64_t now = s_.now();
    asio::post(s_.authCtx, [self = shared_from_this(), req = std::move(req), uid = caller_.uid, now]() mutable {
        AccountStore& a = *self->s_.accounts;
        AccountStore::Result r;
        if (req.op == "createAccount") r = a.create(req.email, req.password, now);
        else if (req.op == "signIn") r = a.signIn(req.email, req.password, now);
        else if (req.op == "resume") r = a.resume(req.token, now);
        else if (req.op == "changeEmail") r = a.changeEmail(uid, req.email);
        else r = a.changePassword(uid, req.password, now);
        req.password.clear();
        asio::post(self->s_.ioc, [self, req = std::move(req), r = std::move(r)] { self->authDone(req, r); });
    });
}

std::optional<std::string> Conn::checkStored(const std::vector<DbWrite>& writes, PgChange& ch) {
    bool later = false;
    for (const auto& w : writes) {
        bool looked = false;
        auto e = s_.rules->checkWrite(w.path, w.value, [&] {
            looked = true;
            return Json();
        }, caller_);
        if (looked) later = true;
        else if (e) return e;
    }
    if (!later) return std::nullopt;
    ch.check = [rules = s_.rules.get(), who = caller_, writes](const PgChange::Read& read) {
        for (const auto& w : writes)
            if (auto e = rules->checkWrite(w.path, w.value, [&] { return read(w.path); }, who)) return e;
        return std::optional<std::string>();
    };
    return std::nullopt;
}

void Conn::casStored(wire::Request req, PgChange ch, const std::string& what) {
    ch.kind = PgChange::Kind::Cas;
    ch.path = req.path;
    ch.expect = req.expect;
    ch.value = req.value;
    ch.tx = req.tx;
    ++writesOpen_;
    s_.pg->submit(std::move(ch), guard([req, what](Conn& c, const PgChange& ch, const DbResult& r) {
                      c.later([req, r, what, committed = ch.committed, current = ch.current,
                               refused = ch.refused](Conn& c) {
                          if (!refused.empty()) c.refuse(req.id, what, {wire::code::kDenied, refused}, true);
                          else if (!r.completed()) c.answer(req, r);
                          else if (committed) c.reply(*req.id, Json{{"committed", true}});
                          else c.reply(*req.id, Json{{"committed", false}, {"value", current}});
                      });
                      c.written();
                  }));
}

void Conn::authDone(const wire::Request& req, const AccountStore::Result& r) {
    paused_ = false;
    if (!gone_) {
        const std::string what = req.op;
        if (!r.ok) {
            refuse(req.id, what, {r.code.empty() ? wire::code::kAuth : r.code, r.reason}, true);
        } else {
            Json body{{"uid", r.uid}};
            if (!r.token.empty()) {
                token_ = r.token;
                body["token"] = r.token;
            }
            if (req.op == "resume") token_ = req.token;
            if (req.op != "changeEmail") {
                if (r.uid != caller_.uid) s_.log("conn " + std::to_string(n_) + " signed in as " + r.uid);
                setUid(r.uid);
            }
            reply(*req.id, std::move(body));
        }
    }
    drain();
}

void Conn::setUid(const std::string& uid) {
    caller_.uid = uid;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if (auto e = s_.rules->checkRead(it->second.path, caller_)) {
            sendJson(wire::eventJson(it->first, DbResult::fail(*e), Snapshot()));
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gm::srv

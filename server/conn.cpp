/*
 * Answers the requests of one client connection: parse() turns a message into a request, and
 * handle() checks it and replies, refuses or starts work that replies later. Writes go into this
 * process's tree or, when s_.pg is set, to the PostgreSQL store, whose outcome returns through a
 * callback. Sign-in requests run on other threads while paused_ is set and come back to s_.ioc in
 * authDone(), which takes over the account and token and lets the waiting requests go on. The
 * Server::Impl functions at the end sign out connections whose account changed elsewhere.
 */
#include "server/conn.h"

#include <sodium.h>

#include "platform/db_resident.h"

namespace gm::srv {

// The size counts the text plus one, so that even an empty message weighs something, and then the
// parsed values on top. A message that is oversize, binary or malformed returns early and counts
// its text alone.
Conn::Incoming Conn::parse(std::string_view text, bool oversize, bool binary) {
    Incoming in;
    in.oversize = oversize;
    in.binary = binary;
    in.bytes = text.size() + 1;
    if (oversize || binary) return in;
    in.error = wire::parseRequest(text, in.req);
    if (in.error) return in;
    in.bytes += valueBytes(in.req.value) + valueBytes(in.req.expect);
    for (const auto& w : in.req.writes) in.bytes += valueBytes(w.value);
    return in;
}

// An empty path adds nothing, so a ping is named by its op alone; get is the exception and has its
// path joined on even when empty.
std::string Conn::describe(const std::string& op, const std::vector<std::string>& path) {
    return op + (path.empty() && op != "get" ? "" : " " + joinPath(path));
}

void Conn::handle(wire::Request req) {
    // Named only when refused.
    auto what = [&req] { return describe(req.op, req.path); };
    if (!hello_ && req.op != "hello")
        return refuse(req.id, what(), {wire::code::kHandshake, "the first message must be hello"}, false);
    if (inflight_ >= wire::kMaxInFlight)
        return refuse(req.id, what(),
                      {wire::code::kTooManyRequests,
                       "more than " + std::to_string(wire::kMaxInFlight) + " requests are waiting for answers"},
                      false);
    // From here on the request counts as in flight. Refusals above pass false as the last argument
    // and those below pass true, so a new early return must follow the side it stands on.
    ++inflight_;
    const int64_t id = *req.id;
    // A reference into req: once req or req.op is moved away it must not be read. That is why id
    // is copied and `hashes` is worked out before the move.
    const std::string& op = req.op;
    auto denied = [&](const std::string& why) { refuse(req.id, what(), {wire::code::kDenied, why}, true); };

    if (op == "hello") {
        // On a mismatch hello_ stays as it was, so after a first hello with the wrong version the
        // other requests are still refused.
        if (req.version != wire::kVersion)
            return refuse(req.id, what(),
                          {wire::code::kHandshake,
                           "this server speaks protocol version " + std::to_string(wire::kVersion)},
                          true);
        hello_ = true;
        return reply(id, Json{{"version", wire::kVersion}, {"server", "gravenmoor-server"}});
    }
    if (op == "ping") return reply(id);
    if (op == "get") {
        if (auto e = s_.rules->checkRead(req.path, caller_, stored())) return denied(*e);
        const bool query = req.query.has_value();
        client_->get(req.path, query ? &*req.query : nullptr,
                     guard([req, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                         c.answer(req, r, r.completed() ? withOrder(Json::object(), snap, query) : Json::object());
                     }));
        return;
    }
    if (op == "listen") {
        // The client picks the number, and emplace() below would not replace an entry in use, so a
        // taken number is turned down before anything is registered.
        if (listeners_.count(req.listener))
            return refuse(req.id, what(),
                          {wire::code::kMalformed, "listener " + std::to_string(req.listener) + " is in use"}, true);
        if (listeners_.size() >= wire::kMaxListeners)
            return refuse(req.id, what(),
                          {wire::code::kTooManyListeners,
                           "a connection may hold " + std::to_string(wire::kMaxListeners) + " listeners"},
                          true);
        if (auto e = s_.rules->checkRead(req.path, caller_, stored())) return denied(*e);
        const bool query = req.query.has_value();
        const uint64_t l = req.listener;
        const ListenerId lid = client_->listen(req.path, query ? &*req.query : nullptr,
                                               guard([l, query](Conn& c, const DbResult& r, const Snapshot& snap) {
                                                   c.sendEvent(l, r, snap, query);
                                               }));
        // The path is kept so that setUid() can check the listener against the rules again when
        // the account changes.
        listeners_.emplace(l, Listening{DbListener(client_, lid), req.path});
        return reply(id);
    }
    if (op == "unlisten") {
        // An unknown number erases nothing and gets the same reply.
        listeners_.erase(req.listener);
        return reply(id);
    }
    if (op == "set" || op == "update") {
        if (op == "set") req.writes.push_back(DbWrite{req.path, std::move(req.value)});
        if (s_.pg) {
            PgChange ch;
            // Has to come before the writes are moved into ch, as checkStored() copies them for
            // the later check.
            if (auto e = checkStored(req.writes, ch)) return denied(*e);
            // Answered once in this process's tree, without waiting for a frame.
            ch.writes = std::move(req.writes);
            // Goes up once for each submitted change, with one c.written() in its callback; raised
            // before submit(), it already includes this write whenever the callback runs.
            ++writesOpen_;
            // The answer keeps only what it names, moved along: the request's texts are
            // not copied for each write.
            s_.pg->submit(std::move(ch), guard([id, op = std::move(req.op), path = std::move(req.path)](
                                                   Conn& c, const PgChange& ch, const DbResult& r) mutable {
                              c.later([id, op = std::move(op), path = std::move(path), r, refused = ch.refused](Conn& c) {
                                  if (!refused.empty())
                                      c.refuse(id, describe(op, path), {wire::code::kDenied, refused}, true);
                                  else c.answer(id, op, path, r);
                              });
                              c.written();
                          }));
            return;
        }
        // Checked against the tree the write then goes into, with nothing in between.
        if (auto e = s_.rules->checkWrites(req.writes, stored(), caller_)) return denied(*e);
        // A set is the update of its one write.
        client_->update(std::move(req.writes), guard([id, op = std::move(req.op), path = std::move(req.path)](
                                                         Conn& c, const DbResult& r) { c.answer(id, op, path, r); }));
        return;
    }
    if (op == "cas") {
        // A node the caller may read is compared first: a transaction that saw an older
        // value runs again on the current one instead of meeting a rule about it.
        const bool readable = !s_.rules->checkRead(req.path, caller_, stored());
        if (s_.pg) {
            PgChange ch;
            // Gives the store the same order of comparison and rule check as the local branch
            // below.
            ch.compareFirst = readable;
            if (auto e = checkStored({DbWrite{req.path, req.value}}, ch)) return denied(*e);
            return casStored(std::move(req), std::move(ch));
        }
        // Without read access the write rule comes first; with it, the comparison does. A reader
        // that expects 5 where the node holds 7 gets committed false and the 7, and the write rule
        // is not asked.
        if (!readable)
            if (auto e = s_.rules->checkWrite(req.path, req.value, stored(), caller_)) return denied(*e);
        // Must precede the comparison: when a client repeats a transaction that went through, its
        // own write has changed the value, so `expect` would no longer match.
        if (s_.db->txCommitted(txOwner(), req.tx)) return reply(id, Json{{"committed", true}});
        Json current = s_.db->valueNow(req.path);
        if (current != req.expect) return reply(id, Json{{"committed", false}, {"value", std::move(current)}});
        if (readable)
            if (auto e = s_.rules->checkWrite(req.path, req.value, stored(), caller_)) return denied(*e);
        // The id is stored in the commit of the write itself.
        if (!req.tx.empty()) s_.db->tagNextWrite(txOwner(), req.tx);
        client_->set(req.path, req.value, guard([req](Conn& c, const DbResult& r) {
                         c.answer(req, r, Json{{"committed", true}});
                     }));
        // Empty arguments clear a tag that set() left unused, lest a later write be stored under
        // this transaction's id.
        s_.db->tagNextWrite({}, {});
        return;
    }
    if (op == "operator") {
        // An empty configured key matches nothing, which leaves the operator role off.
        // sodium_memcmp takes the same time wherever the bytes differ but needs equal lengths, so
        // the sizes are compared first.
        const bool match = !s_.opKey.empty() && req.key.size() == s_.opKey.size() &&
                           sodium_memcmp(req.key.data(), s_.opKey.data(), req.key.size()) == 0;
        if (!match) return denied("wrong operator key");
        caller_.operatorKey = true;
        s_.log("conn " + std::to_string(n_) + " is the operator");
        return reply(id);
    }
    if (op == "signOut") {
        // The token is copied because token_ is cleared next, and the reply does not wait for the
        // stored session to be dropped.
        if (!token_.empty())
            asio::post(s_.lookupCtx, [&s = s_, t = token_] { s.accounts->signOut(t); });
        token_.clear();
        setUid({});
        return reply(id);
    }
    const int64_t now = s_.now();
    // A resume just looks up a token, so it skips both the rates and the hashing queue.
    const bool hashes = op != "resume";
    if (hashes) {
        // Hashing is costly: each connection and address gets a rate, and the queue a bound.
        const auto& l = s_.opts.signIn;
        // Zero means go ahead. The address is asked only after the connection's own rate lets the
        // request through, so one refused here does not count against others at the same address.
        int64_t wait = Server::Impl::take(bucket_, l.connBurst, l.connEvery, now);
        if (!wait) wait = s_.takeAddress(addr_, now);
        if (wait)
            return refuse(req.id, what(),
                          {wire::code::kBusy, "too many sign-in requests; try again in " + std::to_string(wait) +
                                                  (wait == 1 ? " second" : " seconds")},
                          true);
    }
    // The connection's later requests wait for the answer, since they may depend on who is
    // signed in.
    paused_ = true;
    // The uid, time and address are copied now because the job runs on another thread and must not
    // read caller_. The task is shared since both the job and a refusal in queueHash() need the
    // request.
    auto task = std::make_shared<AuthTask>(
        AuthTask{std::move(req), caller_.uid, now, {addr_, {}, token_.empty() ? std::string() : caller_.uid}});
    // Read from the task, as req has been moved into it.
    task->from.device = task->req.device;
    // Keeps the connection object alive until the answer is back, even if the client leaves
    // meanwhile.
    auto self = shared_from_this();
    auto job = [self, task] {
        AccountStore& a = *self->s_.accounts;
        wire::Request& req = task->req;
        const auto& from = task->from;
        AccountStore::Result r;
        if (req.op == "createAccount") r = a.create(req.email, req.password, task->now, from);
        else if (req.op == "signIn") r = a.signIn(req.email, req.password, task->now, from);
        else if (req.op == "resume") r = a.resume(req.token, task->now);
        else if (req.op == "changeEmail") r = a.changeEmail(task->uid, req.current, req.email, task->now);
        else r = a.changePassword(task->uid, req.current, req.password, task->now);
        req.password.clear();
        req.current.clear();
        // Back to s_.ioc, because authDone() changes the connection's state.
        asio::post(self->s_.ioc, [self, task, r = std::move(r)] { self->authDone(task->req, r); });
    };
    if (!hashes) return asio::post(s_.lookupCtx, std::move(job));
    // A holder of the account's session goes ahead; a device token is looked up first, and
    // goes ahead only when the accounts know it.
    if (!task->from.sessionUid.empty() || task->from.device.empty())
        return queueHash(!task->from.sessionUid.empty(), std::move(job), task);
    // The lookup may have to ask the database, so it is kept off the thread that serves the
    // connections.
    asio::post(s_.lookupCtx, [self, task, job = std::move(job)]() mutable {
        self->queueHash(self->s_.accounts->knownDevice(task->from.device), std::move(job), task);
    });
}

// When the queue is full the refusal still goes through authDone(), since that is what clears
// paused_; without it the connection would stay paused. It is posted, not called, as this may run
// on a lookup thread.
void Conn::queueHash(bool first, std::function<void()> job, const std::shared_ptr<AuthTask>& task) {
    if (s_.pool->post(first, std::move(job))) return;
    AccountStore::Result busy;
    busy.code = wire::code::kBusy;
    busy.reason = "the sign-in service is busy; try again shortly";
    task->req.password.clear();
    task->req.current.clear();
    asio::post(s_.ioc, [self = shared_from_this(), task, busy] { self->authDone(task->req, busy); });
}

// Tries the rules with a read that returns null and notes that it was asked. If no stored value
// was wanted, the verdict is final: a rule about the caller alone refuses at once. Otherwise that
// verdict rests on nulls and is dropped, and ch.check judges the writes again with the store's own
// read.
std::optional<std::string> Conn::checkStored(const std::vector<DbWrite>& writes, PgChange& ch) {
    bool looked = false;
    auto e = s_.rules->checkWrites(writes, [&](const std::vector<std::string>&) {
        looked = true;
        return Json();
    }, caller_);
    if (!looked) return e;
    // The caller is copied, so a sign-in or sign-out before the check runs does not change who is
    // judged. The rules are held by plain pointer and must outlive the change.
    ch.check = [rules = s_.rules.get(), who = caller_, writes](const PgChange::Read& read) {
        return rules->checkWrites(writes, read, who);
    };
    return std::nullopt;
}

// The returned function holds a plain pointer to the store, so it must not outlive it. With
// PostgreSQL it reads this process's cache, which serves the read rules; writes are judged through
// ch.check.
Rules::Read Conn::stored() const {
    if (s_.pg) return [pg = s_.pg.get()](const std::vector<std::string>& p) { return pg->cache().valueNow(p); };
    return [db = s_.db.get()](const std::vector<std::string>& p) { return db->valueNow(p); };
}

// Expects checkStored() to have filled ch already, since the request's value and path are moved
// away here.
void Conn::casStored(wire::Request req, PgChange ch) {
    ch.kind = PgChange::Kind::Cas;
    ch.path = req.path;
    ch.expect = std::move(req.expect);
    ch.value = std::move(req.value);
    ch.tx = std::move(req.tx);
    ch.txOwner = txOwner();
    ++writesOpen_;
    s_.pg->submit(std::move(ch), guard([id = *req.id, op = std::move(req.op), path = std::move(req.path)](
                                           Conn& c, const PgChange& ch, const DbResult& r) mutable {
                      c.later([id, op = std::move(op), path = std::move(path), r, committed = ch.committed,
                               current = ch.current, refused = ch.refused](Conn& c) {
                          // The order matters: a refusal first, then a failed store, and only a
                          // completed change tells whether it was committed. A mismatch is no
                          // error but an answer that carries the current value.
                          if (!refused.empty()) c.refuse(id, describe(op, path), {wire::code::kDenied, refused}, true);
                          else if (!r.completed()) c.answer(id, op, path, r);
                          else if (committed) c.reply(id, Json{{"committed", true}});
                          else c.reply(id, Json{{"committed", false}, {"value", current}});
                      });
                      c.written();
                  }));
}

// Clears paused_ and calls drain() even for a connection that is gone. The drain comes last, so
// the requests that waited are judged by the new account.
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
            if (!r.device.empty()) body["device"] = r.device;
            // The other connections of the account are signed out; this one is spared by its
            // number, having just received the new token.
            if (req.op == "changeEmail" || req.op == "changePassword") s_.endSessions(r.uid, n_);
            // Keeps the token the client sent, so that signOut and checkSessions() have one to
            // work with.
            if (req.op == "resume") token_ = req.token;
            if (req.op != "changeEmail") {
                if (r.uid != caller_.uid) s_.log("conn " + std::to_string(n_) + " signed in as " + r.uid);
                setUid(r.uid);
            }
            reply(*req.id, std::move(body));
        }
        // Set when checkSessions() met this connection in the middle of a sign-in request. By now
        // token_ is up to date, so the check is made again on the right token.
        if (recheck_) {
            recheck_ = false;
            if (!caller_.uid.empty()) s_.checkSessions(caller_.uid);
        }
    }
    drain();
}

// The uid is assigned first because checkRead() judges by caller_. Listeners the new account may
// not read get a failure event and are dropped; the rest carry on undisturbed. An empty uid means
// signed out.
void Conn::setUid(const std::string& uid) {
    caller_.uid = uid;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if (auto e = s_.rules->checkRead(it->second.path, caller_, stored())) {
            sendJson(wire::eventJson(it->first, DbResult::fail(*e), Snapshot()));
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gm::srv

namespace gm {

// The connections are collected before any is ended, so nothing endSession() does can disturb the
// walk over conns. The shared pointers in `hit` keep them alive until then.
void Server::Impl::endSessions(const std::string& uid, uint64_t except) {
    std::vector<std::shared_ptr<srv::Conn>> hit;
    for (auto& [n, w] : conns)
        if (auto c = w.lock(); c && n != except && c->uid() == uid) hit.push_back(c);
    for (auto& c : hit) {
        log("conn " + std::to_string(c->number()) + " signed out: the account changed on conn " + std::to_string(except));
        c->endSession();
    }
}

// Another process changed the account: its connections here whose tokens no longer work end.
void Server::Impl::checkSessions(const std::string& uid) {
    for (auto& [n, w] : conns) {
        auto c = w.lock();
        if (!c || c->uid() != uid || c->token().empty()) continue;
        // The token is copied for the lookup thread, where resume() may have to ask the database;
        // the verdict then returns to ioc, where connection state may be touched.
        asio::post(lookupCtx, [this, c, token = c->token()] {
            if (accounts->resume(token, now()).ok) return;
            asio::post(ioc, [this, c, token] {
                // The connection may have changed its token during the lookup. If token A failed
                // but the client has since signed in with B, the verdict on A must not end B's
                // session.
                if (c->token() != token || c->uid().empty()) return;
                // The connection's own change may have ended the token it is about to replace.
                if (c->authPending()) return c->recheckAfterAuth();
                log("conn " + std::to_string(c->number()) + " signed out: the account changed on another process");
                c->endSession();
            });
        });
    }
}

}  // namespace gm

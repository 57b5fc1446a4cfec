/*
 * Runs SQL over one libpq connection, either one call at a time or as groups of statements sent
 * ahead in pipeline mode. A group ends with a sync and waits in groups_, in the order sent; pump
 * matches incoming results to the groups, and readGroup hands over the oldest one whose results
 * are kept. The blocking calls (exec, execPrepared, script, runAll) first read and drop whatever
 * is still out, because libpq does not allow them in the middle of a pipeline. Statements are
 * prepared once per connection and found again by their SQL text in prepared_.
 */
#include "server/pg_conn.h"

namespace gm {

namespace {

// libpq's view of text parameters: pointers and lengths into strings that outlive it.
struct ParamArrays {
    std::vector<const char*> values;
    std::vector<int> lengths;
    explicit ParamArrays(const std::vector<std::string>& params) {
        values.reserve(params.size());
        lengths.reserve(params.size());
        for (const auto& p : params) {
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
    }
};

// libpq's messages end with a newline; a log line should not.
std::string trimmed(const char* m) {
    std::string s = m ? m : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    // An empty text is found at every position, so the loop below would never end.
    if (what.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// libpq may quote the connection text in its messages; a password in it must not reach a log.
std::string withoutSecrets(std::string msg, const std::string& conninfo) {
    std::vector<std::string> secrets;
    if (const size_t scheme = conninfo.find("://"); scheme != std::string::npos) {
        const size_t at = conninfo.find('@', scheme + 3);
        const size_t colon = conninfo.find(':', scheme + 3);
        if (at != std::string::npos && colon != std::string::npos && colon < at)
            secrets.push_back(conninfo.substr(colon + 1, at - colon - 1));
    }
    char* err = nullptr;
    if (PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err)) {
        for (PQconninfoOption* o = opts; o->keyword; ++o)
            if (std::string(o->keyword) == "password" && o->val && *o->val) secrets.push_back(o->val);
        PQconninfoFree(opts);
    }
    if (err) PQfreemem(err);
    for (const auto& secret : secrets) replaceAll(msg, secret, "********");
    return msg;
}

}  // namespace

std::string PgResult::error() const { return r_ ? trimmed(PQresultErrorMessage(r_.get())) : "no result"; }

bool isPgUrl(const std::string& store) {
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PgConn> PgConn::connect(const std::string& conninfo, const std::string& app, std::string* error) {
    const char* keys[] = {"dbname", "application_name", "connect_timeout", nullptr};
    const char* values[] = {conninfo.c_str(), app.c_str(), "10", nullptr};
    // The 1 lets libpq expand dbname as a whole connection string or URL. Entries after dbname win
    // over the same settings inside it, so the order of the arrays matters: the timeout of 10
    // seconds holds even if the URL names another.
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (!c) {
        if (error) *error = "cannot connect to PostgreSQL: out of memory";
        return nullptr;
    }
    // A failed attempt still returns an object. It owns the error message, so the text is copied
    // before PQfinish frees both.
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = "cannot connect to PostgreSQL: " + withoutSecrets(trimmed(PQerrorMessage(c)), conninfo);
        PQfinish(c);
        return nullptr;
    }
    std::unique_ptr<PgConn> p(new PgConn(c));
    // Notices (such as "relation already exists, skipping") are not for the log.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    // Every statement here is short; compiling one (when the planner misjudges a range over
    // fresh rows) takes longer than running it. A server without JIT refuses this: no matter.
    p->run("SET jit = off");
    return p;
}

PgConn::~PgConn() { PQfinish(c_); }

std::string PgConn::error() const { return trimmed(PQerrorMessage(c_)); }

// Waits for the answers of the groups still out and throws them away, those of sendGroup included.
// Read such groups with readGroup before making a blocking call, or their results are lost.
void PgConn::drainAside() {
    if (groups_.empty()) return;
    // Groups out (a notification sent aside): read to their end and dropped.
    while (!groups_.empty() && pump(true)) groups_.pop_front();
    groups_.clear();
    leavePipeline();
}

// Sends a notification without waiting for it; a failure is not reported to the caller. The true
// in set_config limits the setting to this transaction, so later writes on the connection keep
// their own commit mode. The answer is removed later by dropAnswered, groupReady, readGroup or
// drainAside.
void PgConn::sendNotify(const char* channel, const std::string& payload) {
    if (PQpipelineStatus(c_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(c_)) return;
    Group g;
    g.kept = false;
    // One statement: the setting is read when the transaction commits.
    const std::vector<Queued> st{
        {"SELECT set_config('synchronous_commit', 'off', true), pg_notify($1, $2)", {channel, payload}}};
    if (sendCommands(g, st)) groups_.push_back(std::move(g));
    else leavePipeline();
}

// Takes what has arrived without waiting and forgets the finished groups at the front. Kept
// results go too, so this is for times when no sendGroup answer is awaited. False means that
// reading failed or the connection is no longer alive.
bool PgConn::dropAnswered() {
    if (!pump(false)) return false;
    while (!groups_.empty() && groups_.front().done) groups_.pop_front();
    if (groups_.empty()) leavePipeline();
    return alive();
}

// Queues the statements and the closing sync. g.prepares gets one entry per command sent: an index
// into g.names for a prepare, -1 for an execution. Two different new statements give {0, -1, 1,
// -1}, which is how pump later tells the two sorts of answers apart.
bool PgConn::sendCommands(Group& g, const std::vector<Queued>& statements) {
    for (const auto& st : statements) {
        // The arrays may end with this turn of the loop: libpq copies the parameters into its send
        // buffer.
        const ParamArrays a(st.params);
        std::string name;
        const std::string_view sql(st.sql);
        if (auto it = prepared_.find(sql); it != prepared_.end()) {
            name = it->second;
        } else if (auto at = preparing_.find(sql); at != preparing_.end()) {
            name = at->second;   // sent for preparing by a group still out
        } else {
            // The counter only goes up, so a name whose prepare failed is not used again.
            name = "gm_" + std::to_string(++named_);
            if (!PQsendPrepare(c_, name.c_str(), st.sql, static_cast<int>(st.params.size()), nullptr)) return false;
            preparing_.emplace(st.sql, name);
            g.names.push_back(st.sql);
            g.prepares.push_back(static_cast<int>(g.names.size()) - 1);
        }
        if (!PQsendQueryPrepared(c_, name.c_str(), static_cast<int>(st.params.size()), a.values.data(), a.lengths.data(),
                                 nullptr, 0))
            return false;
        g.prepares.push_back(-1);
    }
    // The sync also closes the implicit transaction: unless the statements control transactions
    // themselves, a group is stored as a whole or not at all.
    return PQpipelineSync(c_) == 1;
}

// True means sent, not succeeded: errors of the statements show up in readGroup. Several groups
// may be out at once, and their answers come back in the order of the calls.
bool PgConn::sendGroup(const std::vector<Queued>& statements, std::string* error) {
    if (groups_.empty()) {
        if (PQpipelineStatus(c_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(c_)) {
            if (error) *error = this->error();
            return false;
        }
    }
    Group g;
    if (!sendCommands(g, statements)) {
        if (error) *error = this->error();
        return false;
    }
    groups_.push_back(std::move(g));
    return true;
}

// Reads results into the first group not yet done. Blocking, it returns once the oldest group is
// done; otherwise it takes what has arrived and returns when libpq would have to wait. False means
// the connection broke. A group of one new statement runs as: prepare result (command 0), null,
// statement result (command 1), null, sync.
bool PgConn::pump(bool block) {
    size_t at = 0;
    for (;;) {
        while (at < groups_.size() && groups_[at].done) ++at;
        if (at >= groups_.size()) return true;
        if (block && at > 0) return true;   // the oldest is done
        if (!block) {
            if (!PQconsumeInput(c_)) return false;
            if (PQisBusy(c_)) return true;
        }
        Group& g = groups_[at];
        PGresult* r = PQgetResult(c_);
        if (!r) {
            // A broken connection yields null again and again; without this check the loop would
            // not end.
            if (PQstatus(c_) != CONNECTION_OK) return false;
            // Null ends a command only if a result came before it. Counting a stray null would
            // shift the index into g.prepares.
            if (g.got) ++g.command;
            g.got = false;
            continue;
        }
        g.got = true;
        const auto status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            g.done = true;
            // Statements that did not get prepared are prepared again by the next use.
            for (const auto& sql : g.names) preparing_.erase(sql);
            continue;
        }
        const int prep = g.command < g.prepares.size() ? g.prepares[g.command] : -1;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // The first failure holds the real reason; the commands after it come back as aborted.
            // Reading continues to the sync, since the next group's answers start behind it.
            if (!g.failed) g.why = status == PGRES_PIPELINE_ABORTED ? "a statement failed" : trimmed(PQresultErrorMessage(r));
            g.failed = true;
            PQclear(r);
        } else if (prep >= 0) {
            const std::string& sql = g.names[static_cast<size_t>(prep)];
            // The name becomes usable for good only now that the server confirmed it. It stays
            // valid even if a later statement of the group fails, as a rollback does not undo a
            // prepare.
            prepared_.emplace(sql, preparing_[sql]);
            PQclear(r);
        } else if (g.kept) {
            // Answers to prepares are left out, so results[i] belongs to the i-th statement of the
            // group.
            g.results.emplace_back(r);
        } else {
            PQclear(r);
        }
    }
}

bool PgConn::groupReady() {
    // Returning true here keeps a caller that polls from waiting for an answer that cannot come.
    if (!pump(false)) return true;   // broken: readGroup says so
    while (!groups_.empty() && groups_.front().done && !groups_.front().kept) groups_.pop_front();
    return !groups_.empty() && groups_.front().done;
}

// Waits for the oldest kept group, passing over notifications. On failure out stays empty; a
// failed statement costs just its own group, while a broken connection drops all groups still out.
bool PgConn::readGroup(std::vector<PgResult>& out, std::string* error) {
    out.clear();
    for (;;) {
        if (groups_.empty()) {
            if (error) *error = "nothing was sent";
            return false;
        }
        if (!groups_.front().done && !pump(true)) {
            groups_.clear();
            if (error) *error = "the connection broke: " + this->error();
            return false;
        }
        Group g = std::move(groups_.front());
        groups_.pop_front();
        // The group must be off the queue first: leavePipeline does nothing while groups_ has
        // entries.
        if (groups_.empty()) leavePipeline();
        if (!g.kept) continue;
        if (g.failed) {
            if (error) *error = g.why;
            return false;
        }
        out = std::move(g.results);
        return true;
    }
}

void PgConn::leavePipeline() {
    if (groups_.empty() && PQpipelineStatus(c_) != PQ_PIPELINE_OFF) PQexitPipelineMode(c_);
}

PgResult PgConn::exec(const char* sql, const std::vector<std::string>& params) {
    drainAside();
    const ParamArrays a(params);
    return PgResult(PQexecParams(c_, sql, static_cast<int>(params.size()), nullptr, a.values.data(), a.lengths.data(),
                                 nullptr, 0));
}

PgResult PgConn::execPrepared(const std::string& sql, const std::vector<std::string>& params) {
    drainAside();
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        const std::string name = "gm_" + std::to_string(++named_);
        PgResult p(PQprepare(c_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr));
        // A failed prepare is not remembered, so the next call tries again under a new name.
        if (!p.ok()) return p;
        it = prepared_.emplace(sql, name).first;
    }
    const ParamArrays a(params);
    return PgResult(PQexecPrepared(c_, it->second.c_str(), static_cast<int>(params.size()), a.values.data(),
                                   a.lengths.data(), nullptr, 0));
}

bool PgConn::run(const char* sql, const std::vector<std::string>& params, std::string* error) {
    PgResult r = exec(sql, params);
    if (r.ok()) return true;
    if (error) *error = r.error();
    return false;
}

// Takes several statements separated by semicolons, without parameters, and returns one result for
// each. The server stops at the first error, which is then the last entry.
std::vector<PgResult> PgConn::script(const std::string& sql) {
    drainAside();
    std::vector<PgResult> out;
    if (!PQsendQuery(c_, sql.c_str())) {
        // A failed send still gives one entry, so that it does not look like a script without
        // results.
        out.emplace_back();
        return out;
    }
    while (PGresult* r = PQgetResult(c_)) out.emplace_back(r);
    return out;
}

// Sends all statements in one pipeline and waits for them. With a single sync at the end they form
// one transaction, unless they contain transaction commands of their own. An empty list succeeds
// without contacting the server.
bool PgConn::runAll(const std::vector<Queued>& statements, std::string* error) {
    drainAside();
    if (statements.empty()) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (statements.size() == 1) {
        PgResult r = execPrepared(statements[0].sql, statements[0].params);
        return r.ok() || fail(r.error());
    }
    if (!PQenterPipelineMode(c_)) return fail(this->error());
    // Each statement is prepared on this connection at its first use, in the same pipeline;
    // `preparing` holds the names sent for preparing, known once their answers come.
    std::vector<std::pair<std::string, std::string>> preparing;   // SQL text, name
    std::vector<int> isPrepare;                                     // per command sent: index in preparing, or -1
    bool sent = true;
    for (const auto& st : statements) {
        const ParamArrays a(st.params);
        std::string name;
        if (auto it = prepared_.find(std::string_view(st.sql)); it != prepared_.end()) {
            name = it->second;
        } else {
            // A text that occurs twice in the list is prepared once: for new statements A, B, A
            // isPrepare becomes {0, -1, 1, -1, -1}.
            for (const auto& [sql, n] : preparing)
                if (sql == st.sql) name = n;
            if (name.empty()) {
                name = "gm_" + std::to_string(++named_);
                if (!PQsendPrepare(c_, name.c_str(), st.sql, static_cast<int>(st.params.size()), nullptr)) {
                    sent = false;
                    break;
                }
                preparing.emplace_back(st.sql, name);
                isPrepare.push_back(static_cast<int>(preparing.size()) - 1);
            }
        }
        if (!PQsendQueryPrepared(c_, name.c_str(), static_cast<int>(st.params.size()), a.values.data(), a.lengths.data(),
                                 nullptr, 0)) {
            sent = false;
            break;
        }
        isPrepare.push_back(-1);
    }
    std::string why;
    bool ok = sent && PQpipelineSync(c_) == 1;
    if (!ok) why = this->error();
    // Every result up to the sync; after an error the rest come as aborted.
    size_t command = 0;
    while (sent) {
        PGresult* r = PQgetResult(c_);
        if (!r) {
            if (PQstatus(c_) != CONNECTION_OK) {
                ok = false;
                if (why.empty()) why = this->error();
                break;
            }
            ++command;   // the end of one command's results
            continue;
        }
        const auto status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Keeps the first error, as the aborted results behind it do not tell the cause.
            if (ok && why.empty()) why = trimmed(PQresultErrorMessage(r));
            ok = false;
        } else if (command < isPrepare.size() && isPrepare[command] >= 0) {
            const auto& [sql, name] = preparing[static_cast<size_t>(isPrepare[command])];
            // Remembered even when the whole list fails later, because the prepared statement
            // outlives the rollback.
            prepared_.emplace(sql, name);
        }
        PQclear(r);
    }
    // libpq leaves pipeline mode only when no results are pending, which is why the loop above
    // reads up to the sync even after an error.
    PQexitPipelineMode(c_);
    if (!ok) return fail(why.empty() ? "a statement failed" : why);
    return true;
}

}  // namespace gm

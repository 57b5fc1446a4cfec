#pragma once
// A thin owner of one libpq connection: parameterised statements only (values travel as
// parameters, never inside the SQL text) and results that free themselves.
#include <libpq-fe.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gm {

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* r) : r_(r, PQclear) {}
    bool ok() const {
        if (!r_) return false;
        const auto s = PQresultStatus(r_.get());
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
    bool null(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_.get(), row, col), static_cast<size_t>(PQgetlength(r_.get(), row, col)));
    }
    int64_t integer(int row, int col) const { return std::stoll(text(row, col)); }
    std::string error() const;

private:
    std::shared_ptr<PGresult> r_;
};

class PgConn {
public:
    // `conninfo` is a postgresql:// URL or key=value text; `app` names the connection in
    // the server's activity view. Null with `error` (which never repeats the password).
    static std::unique_ptr<PgConn> connect(const std::string& conninfo, const std::string& app, std::string* error);
    ~PgConn();
    PgConn(const PgConn&) = delete;
    PgConn& operator=(const PgConn&) = delete;

    PgResult exec(const char* sql, const std::vector<std::string>& params = {});
    bool run(const char* sql, const std::vector<std::string>& params = {}, std::string* error = nullptr);
    // The same, through a statement prepared on this connection at its first use (a
    // statement run often is then planned once).
    PgResult execPrepared(const std::string& sql, const std::vector<std::string>& params);
    // Statements sent together and answered together (libpq's pipeline mode): one round
    // trip for all, each prepared at its first use. The SQL texts must outlive the call;
    // false with the first error.
    struct Queued {
        const char* sql;
        std::vector<std::string> params;
    };
    bool runAll(const std::vector<Queued>& statements, std::string* error);
    // Several statements in one text (the simple protocol: no parameters, so the text holds
    // only what this program wrote), each one's result in turn; stops at the first error.
    std::vector<PgResult> script(const std::string& sql);
    // Sends a notification whose answer nobody waits for, in a transaction of its own that
    // does not wait for the disk (it needs no durability): its answer is read (and dropped)
    // when the connection's later answers are.
    void sendNotify(const char* channel, const std::string& payload);
    // Drops the answers of notifications that are in, without waiting; false once the
    // connection is lost.
    bool dropAnswered();

    // Transactions sent ahead: each group of statements runs as one transaction, committed
    // once its last statement is done, and goes out without waiting for the groups before
    // it; their outcomes come back in the order sent. A group that fails is rolled back
    // alone. While groups are out, only these calls may be used on the connection.
    bool sendGroup(const std::vector<Queued>& statements, std::string* error);
    size_t groupsOut() const { return groups_.size(); }
    // Reads what has arrived without blocking; true when the oldest group's outcome is in.
    bool groupReady();
    // The oldest group's results, one per statement (waiting for them); false with the
    // first error (nothing of it committed) or when the connection broke (unknown).
    bool readGroup(std::vector<PgResult>& out, std::string* error);
    // False once the connection is lost; it does not come back (open a new one).
    bool alive() const { return PQstatus(c_) == CONNECTION_OK; }
    std::string error() const;
    PGconn* raw() { return c_; }

private:
    explicit PgConn(PGconn* c) : c_(c) {}
    void drainAside();
    // A group sent in pipeline mode; `kept` false for one whose answer nobody reads.
    struct Group {
        bool kept = true;
        std::vector<int> prepares;   // per command sent: index into `names`, or -1 for a statement
        std::vector<std::string> names;   // SQL texts prepared by this group
        std::vector<PgResult> results;
        size_t command = 0;
        bool got = false;   // a result of the current command came (a NULL then ends it)
        bool done = false, failed = false;
        std::string why;
    };
    bool sendCommands(Group& g, const std::vector<Queued>& statements);
    // Reads results into the oldest unfinished groups; `block`: until the oldest is done.
    bool pump(bool block);
    void leavePipeline();
    // Looked up by the text as given, not copied into a string at every statement.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Named = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
    PGconn* c_;
    std::deque<Group> groups_;
    Named prepared_;    // SQL text -> statement name
    Named preparing_;   // sent for preparing, answer not read yet
    int named_ = 0;                                            // statement names given out
};

// True for a postgresql:// or postgres:// store URL.
bool isPgUrl(const std::string& store);

}  // namespace gm

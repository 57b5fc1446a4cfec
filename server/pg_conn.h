#pragma once
// A thin owner of one libpq connection: parameterised statements only (values travel as
// parameters, never inside the SQL text) and results that free themselves.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
    // Sends a statement whose answer nobody waits for: it is read (and dropped) before the
    // connection's next statement goes out.
    void sendAside(const char* sql, const std::vector<std::string>& params);
    // False once the connection is lost; it does not come back (open a new one).
    bool alive() const { return PQstatus(c_) == CONNECTION_OK; }
    std::string error() const;
    PGconn* raw() { return c_; }

private:
    explicit PgConn(PGconn* c) : c_(c) {}
    void drainAside();
    PGconn* c_;
    bool aside_ = false;   // an answer of sendAside not read yet
    std::unordered_map<std::string, std::string> prepared_;   // SQL text -> statement name
    int named_ = 0;                                            // statement names given out
};

// True for a postgresql:// or postgres:// store URL.
bool isPgUrl(const std::string& store);

}  // namespace gm

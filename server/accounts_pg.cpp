// The accounts of a world kept in PostgreSQL, so that a player may sign in, resume and be
// slowed after failed sign-ins on any of its server processes.
#include "server/accounts.h"
#include "server/pg_conn.h"

namespace gm {

namespace {

// Holds no lock of its own, and exec() may replace c_ at any call, so calls must not overlap;
// AccountStore keeps them apart with its m_. Values travel as statement parameters, numbers as
// decimal text, and are not pasted into the SQL.
class PgRows : public AccountRows {
public:
    explicit PgRows(std::unique_ptr<PgConn> c) : c_(std::move(c)) {}

    std::optional<Account> byEmail(const std::string& key) override {
        PgResult r = exec("SELECT uid, hash FROM gm_accounts WHERE email_key = $1", {key});
        if (r.rows() == 0) return std::nullopt;
        return Account{r.text(0, 0), r.text(0, 1)};
    }
    std::optional<Account> byUid(const std::string& uid) override {
        PgResult r = exec("SELECT uid, hash FROM gm_accounts WHERE uid = $1", {uid});
        if (r.rows() == 0) return std::nullopt;
        return Account{r.text(0, 0), r.text(0, 1)};
    }
    bool addAccount(const std::string& uid, const std::string& email, const std::string& key,
                    const std::string& hash) override {
        // False covers a refused insert and a lost connection alike; the caller can't tell which
        // from the result.
        return exec("INSERT INTO gm_accounts(uid, email, email_key, hash) VALUES($1, $2, $3, $4)",
                    {uid, email, key, hash})
            .ok();
    }
    bool setEmail(const std::string& uid, const std::string& email, const std::string& key) override {
        // PostgreSQL runs a DELETE inside WITH to its end even though the UPDATE never reads from
        // s. The notice follows only a change that succeeded, so a process that looks up a token
        // on hearing it finds the session gone.
        return exec("WITH s AS (DELETE FROM gm_sessions WHERE uid = $1) "
                    "UPDATE gm_accounts SET email = $2, email_key = $3 WHERE uid = $1",
                    {uid, email, key})
                   .ok() &&
               announce(uid);
    }
    bool setPassword(const std::string& uid, const std::string& hash) override {
        // One statement, so the new hash and the ended sessions commit together.
        return exec("WITH s AS (DELETE FROM gm_sessions WHERE uid = $1) "
                    "UPDATE gm_accounts SET hash = $2 WHERE uid = $1",
                    {uid, hash})
                   .ok() &&
               announce(uid);
    }
    bool addSession(const std::string& th, const std::string& uid, int64_t expires) override {
        return exec("INSERT INTO gm_sessions(token_hash, uid, expires) VALUES($1, $2, $3)",
                    {th, uid, std::to_string(expires)})
            .ok();
    }
    // Sessions store a time to come and are compared with now itself; the other two tables store a
    // past time, so their lifetime is subtracted first. At now = 100,000,000, failures before
    // 99,913,600 and devices before 65,440,000 go.
    void dropExpired(int64_t now) override {
        exec("DELETE FROM gm_sessions WHERE expires < $1", {std::to_string(now)});
        exec("DELETE FROM gm_signin_failures WHERE at < $1", {std::to_string(now - AccountStore::kFailureMemory)});
        exec("DELETE FROM gm_devices WHERE seen < $1", {std::to_string(now - AccountStore::kDeviceSeconds)});
    }
    // The expiry is handed back untested: a session past its time is still found until
    // dropExpired() removes it, so the caller must compare.
    std::optional<std::pair<std::string, int64_t>> session(const std::string& th) override {
        PgResult r = exec("SELECT uid, expires FROM gm_sessions WHERE token_hash = $1", {th});
        if (r.rows() == 0) return std::nullopt;
        return std::make_pair(r.text(0, 0), r.integer(0, 1));
    }
    void dropSession(const std::string& th) override { exec("DELETE FROM gm_sessions WHERE token_hash = $1", {th}); }
    std::optional<std::string> deviceUid(const std::string& dh) override {
        PgResult r = exec("SELECT uid FROM gm_devices WHERE device_hash = $1", {dh});
        if (r.rows() == 0) return std::nullopt;
        return r.text(0, 0);
    }
    bool addDevice(const std::string& dh, const std::string& uid, int64_t seen) override {
        // A device has one row: signing in to another account moves it to that uid, and a fresh
        // `seen` puts off its removal by dropExpired().
        return exec("INSERT INTO gm_devices(device_hash, uid, seen) VALUES($1, $2, $3) "
                    "ON CONFLICT (device_hash) DO UPDATE SET uid = EXCLUDED.uid, seen = EXCLUDED.seen",
                    {dh, uid, std::to_string(seen)})
            .ok();
    }
    // The inner query takes the newest 64 and the outer one puts them back in ascending order,
    // which waitAfter() needs. Doubling from 15 seconds passes the 3600 cap after eight steps (15
    // * 256 = 3840), so 64 rows leave room even with 20 free failures.
    std::vector<int64_t> failures(const std::string& key, int64_t since) override {
        // The latest few dozen are enough: the delay doubles with each.
        PgResult r = exec("SELECT at FROM (SELECT at FROM gm_signin_failures WHERE email_key = $1 AND at > $2 "
                          "ORDER BY at DESC LIMIT 64) f ORDER BY at",
                          {key, std::to_string(since)});
        std::vector<int64_t> out;
        for (int i = 0; i < r.rows(); ++i) out.push_back(r.integer(i, 0));
        return out;
    }
    void addFailure(const std::string& key, int64_t at) override {
        exec("INSERT INTO gm_signin_failures(email_key, at) VALUES($1, $2)", {key, std::to_string(at)});
    }
    void clearFailures(const std::string& key) override {
        exec("DELETE FROM gm_signin_failures WHERE email_key = $1", {key});
    }

private:
    // Every process closes the account's connections whose sessions ended.
    bool announce(const std::string& uid) {
        // The account change has already gone through by now, so the result is true whatever
        // becomes of the notice.
        exec("SELECT pg_notify('gravenmoor_sessions', $1)", {uid});
        return true;
    }
    // A lost connection is dialled again once; the request then fails like any refused one.
    PgResult exec(const char* sql, const std::vector<std::string>& params) {
        // c_ starts out null, so the first request of all dials here too.
        if (!c_ || !c_->alive()) redial();
        if (!c_) return PgResult();
        PgResult r = c_->exec(sql, params);
        // A statement refused on a live connection is not sent again; just a dead connection earns
        // the second try.
        if (!r.ok() && !c_->alive()) {
            redial();
            if (c_) r = c_->exec(sql, params);
        }
        return r;
    }
    void redial() {
        std::string why;
        // Leaves c_ null when the dial fails, which exec() tests before each use.
        c_ = PgConn::connect(conninfo_, "gravenmoor-server accounts", &why);
    }

public:
    // Must be set before the first request, since redial() reads it; pgAccountRows() does so right
    // after construction.
    std::string conninfo_;

private:
    std::unique_ptr<PgConn> c_;
};

}  // namespace

std::unique_ptr<AccountRows> pgAccountRows(const std::string& conninfo) {
    auto rows = std::make_unique<PgRows>(nullptr);
    rows->conninfo_ = conninfo;
    return rows;
}

}  // namespace gm

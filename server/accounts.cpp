/*
 * Keeps accounts, sessions and known devices, and answers sign-in requests with a Result.
 * AccountStore holds the rules and reaches storage through AccountRows, which is SqliteRows here
 * or the rows from pgAccountRows. Requests that succeed in proving a password, and new accounts,
 * end in issue, which makes the session token and settles the device token; resume later maps a
 * session token back to its account. The mutex m_ guards the rows, and password hashing is done
 * outside it, so a slow hash does not hold up other requests. Failed attempts are counted per key
 * and turned into growing waits by waitAfter.
 */
#include "server/accounts.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/account_checks.h"
#include "platform/db_lock.h"

namespace gm {

namespace {

// One prepared statement for one use: construct, then call row() or done() once. If preparing
// fails, st stays null and both return false, so an SQL error looks like "no row" or "not done" to
// the caller. text() and integer() may be called only after row() returned true.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql, const std::vector<std::string>& args) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
        // Parameters count from 1, so args[0] fills ?1. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, which matters because the argument lists are temporaries. Numbers are bound as
        // text too; the INTEGER affinity of the expires and seen columns turns them into integers
        // when they are stored or compared.
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].data(), static_cast<int>(args[i].size()),
                              SQLITE_TRANSIENT);
    }
    ~Stmt() { sqlite3_finalize(st); }
    bool row() { return st && sqlite3_step(st) == SQLITE_ROW; }
    bool done() { return st && sqlite3_step(st) == SQLITE_DONE; }
    std::string text(int i) const {
        // The text is fetched before its byte count, the order SQLite asks for, and the count
        // keeps any zero bytes inside the value. SQL NULL becomes an empty string.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, i))) : std::string();
    }
    int64_t integer(int i) const { return sqlite3_column_int64(st, i); }
};

AccountStore::Result refused(std::string why, std::string code = "auth") {
    AccountStore::Result r;
    r.code = std::move(code);
    r.reason = std::move(why);
    return r;
}

// Only the owner may read the accounts (hashes, e-mails, session hashes); SQLite gives
// its -wal and -shm files the mode of the database file.
bool ownerOnly(const std::filesystem::path& file, std::string* error) {
    // Creating the file here, before SQLite opens it, means it does not exist with wider rights
    // even for a moment. The fchmod that follows covers a file that already existed with another
    // mode, which O_CREAT leaves unchanged.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = fchmod(fd, 0600) == 0;
    ::close(fd);
    // The side files may not exist yet, so the results of these calls are ignored.
    for (const char* side : {"-wal", "-shm"}) chmod((file.string() + side).c_str(), 0600);
    if (!ok && error) *error = "cannot make " + file.string() + " private: " + std::strerror(errno);
    return ok;
}

// SQLite in the data folder (WAL, synchronous commits); failed sign-ins in memory.
class SqliteRows : public AccountRows {
public:
    // An empty dir gives a database in memory, with no lock file and nothing kept after closing.
    // Otherwise the lock is taken before the database is touched, so a second service on the same
    // folder stops here. An early return destroys s, which closes whatever was opened.
    static std::unique_ptr<SqliteRows> open(const std::filesystem::path& dir, std::string* error) {
        std::unique_ptr<SqliteRows> s(new SqliteRows());
        std::string file = ":memory:";
        if (!dir.empty()) {
            s->lock_ = FileLock::acquire(dir / "accounts.lock", "sign-in service", error);
            if (!s->lock_) return nullptr;
            file = (dir / "accounts.sqlite").string();
            if (!ownerOnly(file, error)) return nullptr;
        }
        if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            if (error) *error = "cannot open " + file;
            return nullptr;
        }
        // For a database in memory SQLite answers the WAL request with its own mode and still
        // reports success, so this chain passes there as well. The tables are created only if
        // absent, which lets the same code open a new and an existing store.
        if (!s->exec("PRAGMA journal_mode=WAL") || !s->exec("PRAGMA synchronous=FULL") ||
            !s->exec("CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
                     "email_key TEXT NOT NULL UNIQUE, hash TEXT NOT NULL)") ||
            !s->exec("CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
                     "expires INTEGER NOT NULL)") ||
            !s->exec("CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid)") ||
            !s->exec("CREATE TABLE IF NOT EXISTS devices(device_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
                     "seen INTEGER NOT NULL)")) {
            if (error) *error = std::string("cannot set up the account store: ") + sqlite3_errmsg(s->db_);
            return nullptr;
        }
        return s;
    }
    // The body runs before the members are destroyed, so the database is closed while lock_ is
    // still held.
    ~SqliteRows() override { sqlite3_close(db_); }

    std::optional<Account> byEmail(const std::string& key) override {
        Stmt st(db_, "SELECT uid, hash FROM accounts WHERE email_key = ?1", {key});
        if (!st.row()) return std::nullopt;
        return Account{st.text(0), st.text(1)};
    }
    std::optional<Account> byUid(const std::string& uid) override {
        Stmt st(db_, "SELECT uid, hash FROM accounts WHERE uid = ?1", {uid});
        if (!st.row()) return std::nullopt;
        return Account{st.text(0), st.text(1)};
    }
    // False also covers a duplicate: uid is the primary key and email_key is unique, so of two
    // inserts with the same e-mail the second fails. create() looks the e-mail up again to tell
    // this from a storage error.
    bool addAccount(const std::string& uid, const std::string& email, const std::string& key,
                    const std::string& hash) override {
        return Stmt(db_, "INSERT INTO accounts(uid, email, email_key, hash) VALUES(?1, ?2, ?3, ?4)",
                    {uid, email, key, hash})
            .done();
    }
    // An e-mail key held by another account breaks the unique rule, which fails the update and
    // leaves the sessions as they were.
    bool setEmail(const std::string& uid, const std::string& email, const std::string& key) override {
        return endingSessions(uid, [&] {
            return Stmt(db_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE uid = ?1", {uid, email, key}).done();
        });
    }
    bool setPassword(const std::string& uid, const std::string& hash) override {
        return endingSessions(uid, [&] { return Stmt(db_, "UPDATE accounts SET hash = ?2 WHERE uid = ?1", {uid, hash}).done(); });
    }
    bool addSession(const std::string& th, const std::string& uid, int64_t expires) override {
        return Stmt(db_, "INSERT INTO sessions(token_hash, uid, expires) VALUES(?1, ?2, ?3)",
                    {th, uid, std::to_string(expires)})
            .done();
    }
    // A session whose expiry equals now is kept, in agreement with resume(), which refuses one
    // only when its expiry is below now.
    void dropExpired(int64_t now) override {
        Stmt(db_, "DELETE FROM sessions WHERE expires < ?1", {std::to_string(now)}).done();
        Stmt(db_, "DELETE FROM devices WHERE seen < ?1", {std::to_string(now - AccountStore::kDeviceSeconds)}).done();
    }
    std::optional<std::pair<std::string, int64_t>> session(const std::string& th) override {
        Stmt st(db_, "SELECT uid, expires FROM sessions WHERE token_hash = ?1", {th});
        if (!st.row()) return std::nullopt;
        return std::make_pair(st.text(0), st.integer(1));
    }
    void dropSession(const std::string& th) override {
        Stmt(db_, "DELETE FROM sessions WHERE token_hash = ?1", {th}).done();
    }
    std::optional<std::string> deviceUid(const std::string& dh) override {
        Stmt st(db_, "SELECT uid FROM devices WHERE device_hash = ?1", {dh});
        if (!st.row()) return std::nullopt;
        return st.text(0);
    }
    // REPLACE covers both uses: it refreshes the time of a known device and moves a device hash to
    // another uid if it was stored before.
    bool addDevice(const std::string& dh, const std::string& uid, int64_t seen) override {
        return Stmt(db_, "INSERT OR REPLACE INTO devices(device_hash, uid, seen) VALUES(?1, ?2, ?3)",
                    {dh, uid, std::to_string(seen)})
            .done();
    }
    // Returns the failures later than since, oldest first. Times are appended as they happen, so
    // the old ones sit at the front and trimming can stop at the first that is recent enough. The
    // last element is therefore the newest, which waitAfter relies on.
    std::vector<int64_t> failures(const std::string& key, int64_t since) override {
        // Many e-mails tried once each must not grow the list for ever.
        if (failures_.size() > 100000)
            std::erase_if(failures_, [since](const auto& f) { return f.second.empty() || f.second.back() <= since; });
        auto it = failures_.find(key);
        if (it == failures_.end()) return {};
        auto& fails = it->second;
        while (!fails.empty() && fails.front() <= since) fails.pop_front();
        return {fails.begin(), fails.end()};
    }
    void addFailure(const std::string& key, int64_t at) override {
        auto& fails = failures_[key];
        fails.push_back(at);
        // The delay doubles with each: past a few dozen the count no longer matters.
        if (fails.size() > 64) fails.pop_front();
    }
    void clearFailures(const std::string& key) override { failures_.erase(key); }

private:
    SqliteRows() = default;
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Runs the change and the removal of the account's sessions in one transaction, so new
    // credentials are not stored while old tokens still work, nor sessions ended for a change that
    // failed. The write lock is taken at BEGIN IMMEDIATE, so a busy database fails before anything
    // is changed.
    template <class F>
    bool endingSessions(const std::string& uid, F change) {
        if (!exec("BEGIN IMMEDIATE")) return false;
        // Both statements are finalized by the end of this line, before COMMIT. If the change
        // fails, the delete is not tried.
        const bool ok = change() && Stmt(db_, "DELETE FROM sessions WHERE uid = ?1", {uid}).done();
        if (!ok || !exec("COMMIT")) {
            exec("ROLLBACK");
            return false;
        }
        return true;
    }
    sqlite3* db_ = nullptr;
    std::unique_ptr<FileLock> lock_;
    std::unordered_map<std::string, std::deque<int64_t>> failures_;
};

// Failure keys: the e-mail and where the attempt came from.
std::string failureKey(const std::string& emailKey, const std::string& source) { return emailKey + "\x1f" + source; }

// Below two minutes the wait is told in seconds, above that in minutes rounded up: 119 gives "119
// seconds", 120 gives "2 minutes" and 121 gives "3 minutes", so nobody is told to come back too
// early.
AccountStore::Result locked(int64_t wait) {
    const std::string when = wait < 120 ? std::to_string(wait) + " seconds" : std::to_string((wait + 59) / 60) + " minutes";
    return refused("too many failed attempts for this e-mail; try again in " + when, "locked");
}

}  // namespace

// The same token gives the same 64 hex digits, so the hash can serve as the lookup key while the
// token itself is not stored. It is unkeyed and has no salt; adding either would make the stored
// sessions and devices impossible to find.
std::string tokenHash(const std::string& token) {
    unsigned char h[32];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

std::unique_ptr<AccountStore> AccountStore::open(const std::filesystem::path& dir, AuthSettings settings,
                                                 std::string* error) {
    auto rows = SqliteRows::open(dir, error);
    if (!rows) return nullptr;
    return with(std::move(rows), settings, error);
}

std::unique_ptr<AccountStore> AccountStore::openPg(const std::string& conninfo, AuthSettings settings,
                                                   std::string* error) {
    return with(pgAccountRows(conninfo), settings, error);
}

// Takes over the rows and sets the cost of new password hashes. sodium_init has to succeed before
// the other library calls; it returns 1 when it has already run, hence the test for a negative
// value.
std::unique_ptr<AccountStore> AccountStore::with(std::unique_ptr<AccountRows> rows, AuthSettings settings,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AccountStore> {
        if (error) *error = why;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("the crypto library cannot start");
    std::unique_ptr<AccountStore> s(new AccountStore());
    s->rows_ = std::move(rows);
    // minimalCost wins over explicit limits, and a limit of 0 selects the library's interactive
    // default. A stored hash carries its own limits, so changing these settings does not shut out
    // existing accounts.
    if (settings.minimalCost) {
        s->ops_ = crypto_pwhash_OPSLIMIT_MIN;
        s->mem_ = crypto_pwhash_MEMLIMIT_MIN;
    } else {
        s->ops_ = settings.opsLimit ? settings.opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        s->mem_ = settings.memLimit ? settings.memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
    return s;
}

AccountStore::~AccountStore() = default;

std::optional<std::string> AccountStore::hashOf(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    // The output string includes a fresh random salt, so hashing the same password twice gives
    // different strings; compare with crypto_pwhash_str_verify, not with ==. The usual cause of
    // failure is that mem_ cannot be allocated.
    if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) return std::nullopt;
    return std::string(out);
}

// Gives the seconds still to wait, counted from the newest failure. With free = 5, four failures
// cost nothing, the fifth costs kFirstDelay, the sixth twice that and the seventh four times, up
// to kMaxDelay. free must be at least 1, because an empty list has to return before fails.back()
// is read.
int64_t AccountStore::waitAfter(const std::vector<int64_t>& fails, int free, int64_t now) {
    const int over = static_cast<int>(fails.size()) - free;
    if (over < 0) return 0;
    int64_t delay = kFirstDelay;
    for (int i = 0; i < over && delay < kMaxDelay; ++i) delay *= 2;
    return std::max<int64_t>(0, fails.back() + std::min(delay, kMaxDelay) - now);
}

// Callers hold m_.
AccountStore::Result AccountStore::issue(const std::string& uid, int64_t now, const std::string& device) {
    auto random = [] {
        unsigned char raw[32];
        randombytes_buf(raw, sizeof raw);
        char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
        sodium_bin2base64(text, sizeof text, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        return std::string(text);
    };
    Result r;
    r.token = random();
    if (!rows_->addSession(tokenHash(r.token), uid, now + kTokenSeconds)) return refused("cannot store the session");
    // A device keeps its token; one that shows none, or another account's, gets a new one.
    r.device = device;
    // An unknown device gives an empty optional, which differs from any uid and so leads to a new
    // token too.
    if (r.device.empty() || rows_->deviceUid(tokenHash(r.device)) != uid) r.device = random();
    rows_->addDevice(tokenHash(r.device), uid, now);
    // Clearing out old sessions and devices rides on new sessions, so it needs no timer.
    rows_->dropExpired(now);
    r.ok = true;
    r.uid = uid;
    return r;
}

AccountStore::Result AccountStore::create(const std::string& email, const std::string& password, int64_t now,
                                          const Source& from) {
    if (auto e = emailError(email)) return refused(*e);
    if (auto e = passwordError(password)) return refused(*e);
    const std::string key = lowerAscii(email);
    // Hashed whether the e-mail is free or not, and refused in words that do not say which,
    // so that the answer tells no more than that this account cannot be made.
    static const char* const kCannot = "cannot create an account with this e-mail and password";
    // Done before the lock is taken, because it is slow by design.
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    std::lock_guard lock(m_);
    if (rows_->byEmail(key)) return refused(kCannot);
    // The lookup and the insert happen under the same lock, so another thread of this store cannot
    // take the uid in between.
    std::string uid = newUid();
    while (rows_->byUid(uid)) uid = newUid();
    if (!rows_->addAccount(uid, email, key, *hash)) {
        // Another server process may have taken the e-mail in the meantime.
        if (rows_->byEmail(key)) return refused(kCannot);
        return refused("cannot store the account");
    }
    return issue(uid, now, from.device);
}

// Works in three stages: read the account and the waits under the lock, verify the password
// without it, then take the lock again to record the outcome. The account is held as a local copy,
// so the middle stage touches no shared rows.
AccountStore::Result AccountStore::signIn(const std::string& email, const std::string& password, int64_t now,
                                          const Source& from) {
    const std::string key = lowerAscii(email);
    std::optional<AccountRows::Account> account;
    std::string source;
    bool known = false;
    {
        std::lock_guard lock(m_);
        account = rows_->byEmail(key);
        // A device that signed in to this account before, or a connection holding one of
        // its sessions, counts only its own failures: others' cannot lock it out.
        if (account && !from.sessionUid.empty() && from.sessionUid == account->uid) {
            known = true;
            source = "session";
        } else if (account && !from.device.empty() && rows_->deviceUid(tokenHash(from.device)) == account->uid) {
            known = true;
            source = "device " + tokenHash(from.device);
        } else {
            source = "address " + from.address;
        }
        const int64_t since = now - kFailureMemory;
        int64_t wait = waitAfter(rows_->failures(failureKey(key, source), since), kFreeFailures, now);
        // For strangers a second count under "*" adds up the failures from all addresses, with its
        // own allowance, so changing address does not start afresh. The longer of the two waits
        // applies.
        if (!known) wait = std::max(wait, waitAfter(rows_->failures(failureKey(key, "*"), since), kFreeFailuresAnywhere, now));
        if (wait > 0) return locked(wait);
    }
    // An unknown e-mail costs one hash too, so that it takes as long as a wrong password.
    const bool match = account ? crypto_pwhash_str_verify(account->hash.c_str(), password.data(), password.size()) == 0
                               : (hashOf(password), false);
    std::lock_guard lock(m_);
    if (!account || !match) {
        rows_->addFailure(failureKey(key, source), now);
        if (!known) rows_->addFailure(failureKey(key, "*"), now);
        return refused(kBadLogin);
    }
    // Clears this source's failures and leaves the "*" count, so one successful sign-in does not
    // reset what strangers have run up.
    rows_->clearFailures(failureKey(key, source));
    return issue(account->uid, now, from.device);
}

// Reads the session without extending it: the expiry set by issue stands however often the token
// is used. The token and device of the Result are not filled in, as the caller already has them.
AccountStore::Result AccountStore::resume(const std::string& token, int64_t now) {
    std::lock_guard lock(m_);
    const auto s = rows_->session(tokenHash(token));
    if (!s) return refused("the session is not known; sign in again");
    if (s->second < now) {
        rows_->dropSession(tokenHash(token));
        return refused("the session has expired; sign in again");
    }
    Result r;
    r.ok = true;
    r.uid = s->first;
    return r;
}

// Returns nothing when the password is right and the refusal otherwise, so callers pass on any
// value they get. It takes m_ itself, so it must be called without the lock.
std::optional<AccountStore::Result> AccountStore::checkCurrent(const std::string& uid, const std::string& current,
                                                               int64_t now) {
    if (uid.empty()) return refused("not signed in");
    // Counted per account and apart from the sign-in failures, so mistakes made here do not delay
    // signing in.
    const std::string key = failureKey(uid, "current password");
    std::optional<AccountRows::Account> account;
    {
        std::lock_guard lock(m_);
        account = rows_->byUid(uid);
        if (!account) return refused("the account no longer exists");
        if (const int64_t wait = waitAfter(rows_->failures(key, now - kFailureMemory), kFreeFailures, now))
            return locked(wait);
    }
    const bool match = crypto_pwhash_str_verify(account->hash.c_str(), current.data(), current.size()) == 0;
    std::lock_guard lock(m_);
    if (!match) {
        rows_->addFailure(key, now);
        return refused("the current password is wrong");
    }
    rows_->clearFailures(key);
    return std::nullopt;
}

AccountStore::Result AccountStore::changeEmail(const std::string& uid, const std::string& current,
                                               const std::string& email, int64_t now) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = emailError(email)) return refused(*e);
    if (auto bad = checkCurrent(uid, current, now)) return *bad;
    const std::string key = lowerAscii(email);
    std::lock_guard lock(m_);
    const auto other = rows_->byEmail(key);
    // Finding the caller's own account is fine: a change of letter case alone gives the same key
    // and must be allowed.
    if (other && other->uid != uid) return refused("this e-mail cannot be used for the account");
    if (!rows_->setEmail(uid, email, key)) return refused("cannot store the account");
    // setEmail has just ended every session of the account, the caller's included, so a new one is
    // issued. The empty device makes issue hand out a new device token as well.
    return issue(uid, now, {});
}

AccountStore::Result AccountStore::changePassword(const std::string& uid, const std::string& current,
                                                  const std::string& password, int64_t now) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = passwordError(password)) return refused(*e);
    // The current password is checked before the new one is hashed, so a wrong guess does not cost
    // a second hash.
    if (auto bad = checkCurrent(uid, current, now)) return *bad;
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    std::lock_guard lock(m_);
    if (!rows_->setPassword(uid, *hash)) return refused("cannot store the account");
    return issue(uid, now, {});
}

// Tells whether the device belongs to some account, not which one.
bool AccountStore::knownDevice(const std::string& device) {
    std::lock_guard lock(m_);
    return rows_->deviceUid(tokenHash(device)).has_value();
}

// Ends this one session; others of the account go on, and the device stays known. An unknown token
// removes nothing.
void AccountStore::signOut(const std::string& token) {
    std::lock_guard lock(m_);
    rows_->dropSession(tokenHash(token));
}

}  // namespace gm

#include "server/accounts.h"

#include <sodium.h>
#include <sqlite3.h>

#include <vector>

#include "platform/account_checks.h"
#include "platform/db_lock.h"

namespace gm {

namespace {

struct Stmt {
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* db, const char* sql, const std::vector<std::string>& args) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].data(), static_cast<int>(args[i].size()),
                              SQLITE_TRANSIENT);
    }
    ~Stmt() { sqlite3_finalize(st); }
    bool row() { return st && sqlite3_step(st) == SQLITE_ROW; }
    bool done() { return st && sqlite3_step(st) == SQLITE_DONE; }
    std::string text(int i) const {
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

// SQLite in the data folder (WAL, synchronous commits); failed sign-ins in memory.
class SqliteRows : public AccountRows {
public:
    static std::unique_ptr<SqliteRows> open(const std::filesystem::path& dir, std::string* error) {
        std::unique_ptr<SqliteRows> s(new SqliteRows());
        std::string file = ":memory:";
        if (!dir.empty()) {
            s->lock_ = FileLock::acquire(dir / "accounts.lock", "sign-in service", error);
            if (!s->lock_) return nullptr;
            file = (dir / "accounts.sqlite").string();
        }
        if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            if (error) *error = "cannot open " + file;
            return nullptr;
        }
        if (!s->exec("PRAGMA journal_mode=WAL") || !s->exec("PRAGMA synchronous=FULL") ||
            !s->exec("CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
                     "email_key TEXT NOT NULL UNIQUE, hash TEXT NOT NULL)") ||
            !s->exec("CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
                     "expires INTEGER NOT NULL)") ||
            !s->exec("CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid)")) {
            if (error) *error = std::string("cannot set up the account store: ") + sqlite3_errmsg(s->db_);
            return nullptr;
        }
        return s;
    }
    ~SqliteRows() override { sqlite3_close(db_); }

    std::optional<Account> byEmail(const std::string& key) override {
        Stmt st(db_, "SELECT uid, hash FROM accounts WHERE email_key = ?1", {key});
        if (!st.row()) return std::nullopt;
        return Account{st.text(0), st.text(1)};
    }
    bool uidTaken(const std::string& uid) override {
        return Stmt(db_, "SELECT uid FROM accounts WHERE uid = ?1", {uid}).row();
    }
    bool addAccount(const std::string& uid, const std::string& email, const std::string& key,
                    const std::string& hash) override {
        return Stmt(db_, "INSERT INTO accounts(uid, email, email_key, hash) VALUES(?1, ?2, ?3, ?4)",
                    {uid, email, key, hash})
            .done();
    }
    bool setEmail(const std::string& uid, const std::string& email, const std::string& key) override {
        return Stmt(db_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE uid = ?1", {uid, email, key}).done();
    }
    bool setPassword(const std::string& uid, const std::string& hash) override {
        if (!exec("BEGIN IMMEDIATE")) return false;
        const bool ok = Stmt(db_, "UPDATE accounts SET hash = ?2 WHERE uid = ?1", {uid, hash}).done() &&
                        Stmt(db_, "DELETE FROM sessions WHERE uid = ?1", {uid}).done();
        if (!ok || !exec("COMMIT")) {
            exec("ROLLBACK");
            return false;
        }
        return true;
    }
    bool addSession(const std::string& th, const std::string& uid, int64_t expires) override {
        return Stmt(db_, "INSERT INTO sessions(token_hash, uid, expires) VALUES(?1, ?2, ?3)",
                    {th, uid, std::to_string(expires)})
            .done();
    }
    void dropExpired(int64_t now) override {
        Stmt(db_, "DELETE FROM sessions WHERE expires < ?1", {std::to_string(now)}).done();
    }
    std::optional<std::pair<std::string, int64_t>> session(const std::string& th) override {
        Stmt st(db_, "SELECT uid, expires FROM sessions WHERE token_hash = ?1", {th});
        if (!st.row()) return std::nullopt;
        return std::make_pair(st.text(0), st.integer(1));
    }
    void dropSession(const std::string& th) override {
        Stmt(db_, "DELETE FROM sessions WHERE token_hash = ?1", {th}).done();
    }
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
    void addFailure(const std::string& key, int64_t at) override { failures_[key].push_back(at); }
    void clearFailures(const std::string& key) override { failures_.erase(key); }

private:
    SqliteRows() = default;
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db_ = nullptr;
    std::unique_ptr<FileLock> lock_;
    std::unordered_map<std::string, std::deque<int64_t>> failures_;   // by e-mail key
};

}  // namespace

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
    auto rows = pgAccountRows(conninfo, error);
    if (!rows) return nullptr;
    return with(std::move(rows), settings, error);
}

std::unique_ptr<AccountStore> AccountStore::with(std::unique_ptr<AccountRows> rows, AuthSettings settings,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<AccountStore> {
        if (error) *error = why;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("the crypto library cannot start");
    std::unique_ptr<AccountStore> s(new AccountStore());
    s->rows_ = std::move(rows);
    if (settings.minimalCost) {
        s->ops_ = crypto_pwhash_OPSLIMIT_MIN;
        s->mem_ = crypto_pwhash_MEMLIMIT_MIN;
    } else {
        s->ops_ = settings.opsLimit ? settings.opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        s->mem_ = settings.memLimit ? settings.memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
    // Unknown e-mails are checked against this, so they take as long as wrong passwords.
    unsigned char salt[16];
    randombytes_buf(salt, sizeof salt);
    auto dummy = s->hashOf(std::string(reinterpret_cast<const char*>(salt), sizeof salt));
    if (!dummy) return fail("not enough memory to hash passwords");
    s->dummy_ = *dummy;
    return s;
}

AccountStore::~AccountStore() = default;

std::optional<std::string> AccountStore::hashOf(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) return std::nullopt;
    return std::string(out);
}

AccountStore::Result AccountStore::issue(const std::string& uid, int64_t now) {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, raw, sizeof raw, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    Result r;
    r.token = text;
    if (!rows_->addSession(tokenHash(r.token), uid, now + kTokenSeconds)) return refused("cannot store the session");
    rows_->dropExpired(now);
    r.ok = true;
    r.uid = uid;
    return r;
}

AccountStore::Result AccountStore::create(const std::string& email, const std::string& password, int64_t now) {
    if (auto e = emailError(email)) return refused(*e);
    if (auto e = passwordError(password)) return refused(*e);
    const std::string key = lowerAscii(email);
    if (rows_->byEmail(key)) return refused("an account with this e-mail already exists");
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    std::string uid = newUid();
    while (rows_->uidTaken(uid)) uid = newUid();
    if (!rows_->addAccount(uid, email, key, *hash)) {
        // Another server process may have taken the e-mail in the meantime.
        if (rows_->byEmail(key)) return refused("an account with this e-mail already exists");
        return refused("cannot store the account");
    }
    return issue(uid, now);
}

AccountStore::Result AccountStore::signIn(const std::string& email, const std::string& password, int64_t now) {
    const std::string key = lowerAscii(email);
    const std::vector<int64_t> fails = rows_->failures(key, now - kFailureWindow);
    if (static_cast<int>(fails.size()) >= kFailuresAllowed) {
        const int64_t wait = fails.front() + kFailureWindow - now;
        return refused("too many failed sign-ins for this e-mail; try again in " + std::to_string((wait + 59) / 60) +
                           " minutes",
                       "locked");
    }
    const auto account = rows_->byEmail(key);
    const std::string uid = account ? account->uid : std::string();
    const std::string hash = account ? account->hash : dummy_;
    const bool match = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    if (!account || !match) {
        rows_->addFailure(key, now);
        return refused(kBadLogin);
    }
    rows_->clearFailures(key);
    return issue(uid, now);
}

AccountStore::Result AccountStore::resume(const std::string& token, int64_t now) {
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

AccountStore::Result AccountStore::changeEmail(const std::string& uid, const std::string& email) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = emailError(email)) return refused(*e);
    const std::string key = lowerAscii(email);
    const auto other = rows_->byEmail(key);
    if (other && other->uid != uid) return refused("an account with this e-mail already exists");
    if (!rows_->uidTaken(uid)) return refused("the account no longer exists");
    if (!rows_->setEmail(uid, email, key)) return refused("cannot store the account");
    Result r;
    r.ok = true;
    r.uid = uid;
    return r;
}

AccountStore::Result AccountStore::changePassword(const std::string& uid, const std::string& password, int64_t now) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = passwordError(password)) return refused(*e);
    if (!rows_->uidTaken(uid)) return refused("the account no longer exists");
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    if (!rows_->setPassword(uid, *hash)) return refused("cannot store the account");
    return issue(uid, now);
}

void AccountStore::signOut(const std::string& token) {
    rows_->dropSession(tokenHash(token));
}

}  // namespace gm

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
    auto fail = [&](const std::string& why) -> std::unique_ptr<AccountStore> {
        if (error) *error = why;
        return nullptr;
    };
    if (sodium_init() < 0) return fail("the crypto library cannot start");
    std::unique_ptr<AccountStore> s(new AccountStore());
    if (settings.minimalCost) {
        s->ops_ = crypto_pwhash_OPSLIMIT_MIN;
        s->mem_ = crypto_pwhash_MEMLIMIT_MIN;
    } else {
        s->ops_ = settings.opsLimit ? settings.opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        s->mem_ = settings.memLimit ? settings.memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
    std::string file = ":memory:";
    if (!dir.empty()) {
        s->lock_ = FileLock::acquire(dir / "accounts.lock", "sign-in service", error);
        if (!s->lock_) return nullptr;
        file = (dir / "accounts.sqlite").string();
    }
    if (sqlite3_open_v2(file.c_str(), &s->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("cannot open " + file);
    if (!s->exec("PRAGMA journal_mode=WAL") || !s->exec("PRAGMA synchronous=FULL") ||
        !s->exec("CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
                 "email_key TEXT NOT NULL UNIQUE, hash TEXT NOT NULL)") ||
        !s->exec("CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, "
                 "expires INTEGER NOT NULL)") ||
        !s->exec("CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid)"))
        return fail(std::string("cannot set up the account store: ") + sqlite3_errmsg(s->db_));
    // Unknown e-mails are checked against this, so they take as long as wrong passwords.
    unsigned char salt[16];
    randombytes_buf(salt, sizeof salt);
    auto dummy = s->hashOf(std::string(reinterpret_cast<const char*>(salt), sizeof salt));
    if (!dummy) return fail("not enough memory to hash passwords");
    s->dummy_ = *dummy;
    return s;
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

bool AccountStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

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
    Stmt st(db_, "INSERT INTO sessions(token_hash, uid, expires) VALUES(?1, ?2, ?3)",
            {tokenHash(r.token), uid, std::to_string(now + kTokenSeconds)});
    if (!st.done()) return refused("cannot store the session");
    Stmt(db_, "DELETE FROM sessions WHERE expires < ?1", {std::to_string(now)}).done();
    r.ok = true;
    r.uid = uid;
    return r;
}

AccountStore::Result AccountStore::create(const std::string& email, const std::string& password, int64_t now) {
    if (auto e = emailError(email)) return refused(*e);
    if (auto e = passwordError(password)) return refused(*e);
    const std::string key = lowerAscii(email);
    if (Stmt(db_, "SELECT uid FROM accounts WHERE email_key = ?1", {key}).row())
        return refused("an account with this e-mail already exists");
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    std::string uid = newUid();
    while (Stmt(db_, "SELECT uid FROM accounts WHERE uid = ?1", {uid}).row()) uid = newUid();
    if (!Stmt(db_, "INSERT INTO accounts(uid, email, email_key, hash) VALUES(?1, ?2, ?3, ?4)", {uid, email, key, *hash})
             .done())
        return refused("cannot store the account");
    return issue(uid, now);
}

AccountStore::Result AccountStore::signIn(const std::string& email, const std::string& password, int64_t now) {
    const std::string key = lowerAscii(email);
    // Many e-mails tried once each must not grow the list for ever.
    if (failures_.size() > 100000)
        std::erase_if(failures_, [now](const auto& f) { return f.second.empty() || f.second.back() <= now - kFailureWindow; });
    auto& fails = failures_[key];
    while (!fails.empty() && fails.front() <= now - kFailureWindow) fails.pop_front();
    if (static_cast<int>(fails.size()) >= kFailuresAllowed) {
        const int64_t wait = fails.front() + kFailureWindow - now;
        return refused("too many failed sign-ins for this e-mail; try again in " + std::to_string((wait + 59) / 60) +
                           " minutes",
                       "locked");
    }
    Stmt st(db_, "SELECT uid, hash FROM accounts WHERE email_key = ?1", {key});
    const bool found = st.row();
    const std::string uid = found ? st.text(0) : std::string();
    const std::string hash = found ? st.text(1) : dummy_;
    const bool match = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
    if (!found || !match) {
        fails.push_back(now);
        return refused(kBadLogin);
    }
    failures_.erase(key);
    return issue(uid, now);
}

AccountStore::Result AccountStore::resume(const std::string& token, int64_t now) {
    Stmt st(db_, "SELECT uid, expires FROM sessions WHERE token_hash = ?1", {tokenHash(token)});
    if (!st.row()) return refused("the session is not known; sign in again");
    if (st.integer(1) < now) {
        Stmt(db_, "DELETE FROM sessions WHERE token_hash = ?1", {tokenHash(token)}).done();
        return refused("the session has expired; sign in again");
    }
    Result r;
    r.ok = true;
    r.uid = st.text(0);
    return r;
}

AccountStore::Result AccountStore::changeEmail(const std::string& uid, const std::string& email) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = emailError(email)) return refused(*e);
    const std::string key = lowerAscii(email);
    Stmt other(db_, "SELECT uid FROM accounts WHERE email_key = ?1", {key});
    if (other.row() && other.text(0) != uid) return refused("an account with this e-mail already exists");
    if (!Stmt(db_, "SELECT uid FROM accounts WHERE uid = ?1", {uid}).row()) return refused("the account no longer exists");
    if (!Stmt(db_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE uid = ?1", {uid, email, key}).done())
        return refused("cannot store the account");
    Result r;
    r.ok = true;
    r.uid = uid;
    return r;
}

AccountStore::Result AccountStore::changePassword(const std::string& uid, const std::string& password, int64_t now) {
    if (uid.empty()) return refused("not signed in");
    if (auto e = passwordError(password)) return refused(*e);
    if (!Stmt(db_, "SELECT uid FROM accounts WHERE uid = ?1", {uid}).row()) return refused("the account no longer exists");
    auto hash = hashOf(password);
    if (!hash) return refused("not enough memory to hash the password");
    if (!exec("BEGIN IMMEDIATE")) return refused("cannot store the account");
    const bool ok = Stmt(db_, "UPDATE accounts SET hash = ?2 WHERE uid = ?1", {uid, *hash}).done() &&
                    Stmt(db_, "DELETE FROM sessions WHERE uid = ?1", {uid}).done();
    if (!ok || !exec("COMMIT")) {
        exec("ROLLBACK");
        return refused("cannot store the account");
    }
    return issue(uid, now);
}

void AccountStore::signOut(const std::string& token) {
    Stmt(db_, "DELETE FROM sessions WHERE token_hash = ?1", {tokenHash(token)}).done();
}

}  // namespace gm

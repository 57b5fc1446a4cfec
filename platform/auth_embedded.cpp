/*
 * Keeps accounts in a local SQLite file and answers sign-in requests on the game's loop. One Store
 * owns the database, the prepared statements and the pending faults; each Session made by
 * connect() shares that Store and holds its own signed-in user. A request goes through
 * Session::run(), which does the account work at once inside the call, wraps the outcome in an
 * Answer and queues it. The Answer reaches the caller on a later frame, and only then does a
 * sign-in change the session's user.
 */
#include "platform/auth_embedded.h"

#include <sodium.h>
#include <sqlite3.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/account_checks.h"
#include "platform/db_lock.h"
#include "platform/loop.h"

namespace gm {

namespace {

struct Account {
    std::string uid, email, hash;
};

// Declared early because Session holds a pointer to it; the Session methods that call into the
// store are defined after the Store class.
class Store;

// Must be owned by a shared_ptr, as connect() arranges, because run() takes a weak pointer to it.
class Session : public Auth, public std::enable_shared_from_this<Session> {
public:
    Session(std::shared_ptr<Store> store, Loop& loop) : store_(std::move(store)), loop_(loop) {}
    // Drops delayed answers still scheduled under this session. Answers already posted are covered
    // by their weak pointer.
    ~Session() override { loop_.cancelAll(this); }

    void createAccount(const std::string& email, const std::string& password, AuthFn done) override;
    void signIn(const std::string& email, const std::string& password, AuthFn done) override;
    void signOut() override { uid_.clear(); }
    std::string currentUid() const override { return uid_; }
    void changeEmail(const std::string& email, const std::string& current, AuthFn done) override;
    void changePassword(const std::string& current, const std::string& password, AuthFn done) override;

private:
    // Runs `op` now, or not at all when a fault says so, and answers later on the loop.
    void run(const char* operation, const std::function<AuthResult()>& op, AuthFn done, bool signsIn);

    // Carries all it needs by value, so it can be copied into the loop's queue and posted again.
    // The weak pointer keeps a waiting answer from prolonging the session's life.
    struct Answer {
        std::weak_ptr<Session> session;
        Loop* loop;
        uint64_t frame;
        AuthResult result;
        AuthFn done;
        bool signsIn;
        void operator()() const;
    };

    // Shared ownership keeps the database open and its lock held while a session still exists.
    std::shared_ptr<Store> store_;
    Loop& loop_;
    std::string uid_;
};

class Store : public EmbeddedAuthStore, public std::enable_shared_from_this<Store> {
public:
    ~Store() override {
        // Statements go first, since SQLite refuses to close a connection that still has some.
        // Finalizing a null statement does nothing, so this also works after a failed init(). The
        // file lock is a member and is released only after this body has closed the database.
        for (auto* st : {byKey_, byUid_, insert_, setEmail_, setHash_}) sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    bool init(const std::filesystem::path& dir, AuthSettings settings, std::string* error) {
        // A return of 1 means the library was already started, so only negative values are
        // failures.
        if (sodium_init() < 0) return fail(error, "the crypto library cannot start");
        // The minimal setting overrides both limits; otherwise a limit of 0 selects the library's
        // interactive default.
        if (settings.minimalCost) {
            ops_ = crypto_pwhash_OPSLIMIT_MIN;
            mem_ = crypto_pwhash_MEMLIMIT_MIN;
        } else {
            ops_ = settings.opsLimit ? settings.opsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
            mem_ = settings.memLimit ? settings.memLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
        }
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // Taken before the database is opened, so that a second service on the same directory
        // stops here. acquire() is given the error text to fill, so none is set below.
        lock_ = FileLock::acquire(dir / "accounts.lock", "sign-in service", error);
        if (!lock_) return false;
        const auto file = dir / "accounts.sqlite";
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            return fail(error, "cannot open " + file.string());
        // With the write-ahead log, FULL syncs the log at each commit, so an account reported as
        // stored outlasts a power cut. The unique email_key holds the lower-cased address and
        // email the spelling the user typed.
        if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") ||
            !exec("CREATE TABLE IF NOT EXISTS accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL, "
                  "email_key TEXT NOT NULL UNIQUE, hash TEXT NOT NULL)"))
            return fail(error, std::string("cannot set up the account store: ") + sqlite3_errmsg(db_));
        // Prepared only once the table exists, because SQLite checks table and column names while
        // preparing.
        if (!prepare(&byKey_, "SELECT uid, email, hash FROM accounts WHERE email_key = ?1") ||
            !prepare(&byUid_, "SELECT uid, email, hash FROM accounts WHERE uid = ?1") ||
            !prepare(&insert_, "INSERT INTO accounts(uid, email, email_key, hash) VALUES(?1, ?2, ?3, ?4)") ||
            !prepare(&setEmail_, "UPDATE accounts SET email = ?2, email_key = ?3 WHERE uid = ?1") ||
            !prepare(&setHash_, "UPDATE accounts SET hash = ?2 WHERE uid = ?1"))
            return fail(error, std::string("cannot set up the account store: ") + sqlite3_errmsg(db_));
        return true;
    }

    std::shared_ptr<Auth> connect(Loop& loop) override { return std::make_shared<Session>(shared_from_this(), loop); }
    void injectFault(const std::string& operation, DbFault fault) override { faults_.emplace_back(operation, fault); }
    void clearFaults() override { faults_.clear(); }

    // Returns the first fault in order of injection that matches; an empty operation name matches
    // every request. A count of 2 serves two requests and is then removed, while a count that
    // starts at 0 stays until clearFaults(). The copy is taken first because erasing destroys the
    // entry.
    std::optional<DbFault> takeFault(const std::string& operation) {
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (!it->first.empty() && it->first != operation) continue;
            DbFault f = it->second;
            if (it->second.count > 0 && --it->second.count == 0) faults_.erase(it);
            return f;
        }
        return std::nullopt;
    }

    AuthResult create(const std::string& email, const std::string& password) {
        if (auto e = emailError(email)) return {false, {}, *e};
        if (auto e = passwordError(password)) return {false, {}, *e};
        // The cheap checks and this lookup come before the hash, which is slow and memory-hungry
        // by design.
        if (find(byKey_, lowerAscii(email))) return {false, {}, "an account with this e-mail already exists"};
        auto hash = hashOf(password);
        if (!hash) return {false, {}, "not enough memory to hash the password"};
        // An id already in use is drawn again until a free one turns up.
        std::string uid = newUid();
        while (find(byUid_, uid)) uid = newUid();
        if (!step(insert_, {uid, email, lowerAscii(email), *hash})) return {false, {}, "cannot store the account"};
        return {true, uid, {}};
    }

    AuthResult signIn(const std::string& email, const std::string& password) {
        auto acc = find(byKey_, lowerAscii(email));
        // An unknown e-mail costs one hash too, so that it takes as long as a wrong password.
        const bool match = acc ? crypto_pwhash_str_verify(acc->hash.c_str(), password.data(), password.size()) == 0
                               : (hashOf(password), false);
        // Both failures give the same text, so the answer does not tell whether the e-mail has an
        // account.
        if (!acc || !match) return {false, {}, kBadLogin};
        return {true, acc->uid, {}};
    }

    AuthResult changeEmail(const std::string& uid, const std::string& current, const std::string& email) {
        if (uid.empty()) return {false, {}, "not signed in"};
        if (auto e = emailError(email)) return {false, {}, *e};
        if (auto bad = checkCurrent(uid, current)) return *bad;
        auto other = find(byKey_, lowerAscii(email));
        // Finding the user's own account is allowed, which lets them change just the letter case
        // of their e-mail.
        if (other && other->uid != uid) return {false, {}, "an account with this e-mail already exists"};
        if (!step(setEmail_, {uid, email, lowerAscii(email)})) return {false, {}, "cannot store the account"};
        return {true, uid, {}};
    }

    AuthResult changePassword(const std::string& uid, const std::string& current, const std::string& password) {
        if (uid.empty()) return {false, {}, "not signed in"};
        if (auto e = passwordError(password)) return {false, {}, *e};
        // The current password is verified after the new one has passed its rules, so a password
        // that is too short costs no hash.
        if (auto bad = checkCurrent(uid, current)) return *bad;
        auto hash = hashOf(password);
        if (!hash) return {false, {}, "not enough memory to hash the password"};
        if (!step(setHash_, {uid, *hash})) return {false, {}, "cannot store the account"};
        return {true, uid, {}};
    }

private:
    // An empty result means the password matches; otherwise the result is the failure that the
    // caller returns as it is.
    std::optional<AuthResult> checkCurrent(const std::string& uid, const std::string& current) {
        auto acc = find(byUid_, uid);
        if (!acc) return AuthResult{false, {}, "the account no longer exists"};
        if (crypto_pwhash_str_verify(acc->hash.c_str(), current.data(), current.size()) != 0)
            return AuthResult{false, {}, "the current password is wrong"};
        return std::nullopt;
    }
    // Returns false in every case, so init() can report and leave in one statement; the error
    // pointer may be null.
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool prepare(sqlite3_stmt** st, const char* sql) { return sqlite3_prepare_v2(db_, sql, -1, st, nullptr) == SQLITE_OK; }

    // The result is text that holds the salt and the cost limits beside the hash. Verification
    // needs nothing else, and stored hashes keep working after the limits in the settings change.
    // Failure means that the memory for hashing was not available.
    std::optional<std::string> hashOf(const std::string& password) {
        char out[crypto_pwhash_STRBYTES];
        if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) return std::nullopt;
        return std::string(out);
    }

    void bind(sqlite3_stmt* st, const std::vector<std::string>& args) {
        // SQLite rejects new values on a statement that has been stepped and not reset. Parameters
        // count from 1, hence i + 1 below, and SQLITE_TRANSIENT makes SQLite copy the text, so the
        // arguments may be temporaries.
        sqlite3_reset(st);
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), args[i].data(), static_cast<int>(args[i].size()),
                              SQLITE_TRANSIENT);
    }

    // Serves both lookups, as they select the same columns in the same order. Both keys are
    // unique, so one step is enough.
    std::optional<Account> find(sqlite3_stmt* st, const std::string& key) {
        bind(st, {key});
        std::optional<Account> out;
        if (sqlite3_step(st) == SQLITE_ROW) {
            auto col = [st](int i) {
                // The column text belongs to the statement and is gone after the reset, so it is
                // copied into a string here.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                return std::string(t ? t : "");
            };
            out = Account{col(0), col(1), col(2)};
        }
        // Ends the read, which would otherwise stay open until the statement is used again.
        sqlite3_reset(st);
        return out;
    }

    // True when the statement ran to its end. A broken unique rule gives false, but an UPDATE that
    // matches no row still counts as done.
    bool step(sqlite3_stmt* st, const std::vector<std::string>& args) {
        bind(st, args);
        const bool ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
        return ok;
    }

    std::unique_ptr<FileLock> lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt *byKey_ = nullptr, *byUid_ = nullptr, *insert_ = nullptr, *setEmail_ = nullptr, *setHash_ = nullptr;
    unsigned long long ops_ = 0;
    size_t mem_ = 0;
    std::vector<std::pair<std::string, DbFault>> faults_;
};

// The operation has finished before this returns, so the callers' lambdas may capture their
// arguments by reference.
void Session::run(const char* operation, const std::function<AuthResult()>& op, AuthFn done, bool signsIn) {
    auto fault = store_->takeFault(operation);
    // The callback is dropped here and never called, and the operation does not run.
    if (fault && fault->kind == DbFault::Kind::Hang) return;
    AuthResult result;
    // With a Fail or Unfinished fault the operation is skipped, so nothing is stored. With Delay
    // it runs now and only its answer is late.
    if (fault && fault->kind == DbFault::Kind::Fail) result = {false, {}, fault->reason};
    else if (fault && fault->kind == DbFault::Kind::Unfinished) result = {false, {}, "the request did not finish"};
    else result = op();
    // Answers wait for a later frame; the signed-in user changes when the answer arrives.
    Answer answer{weak_from_this(), &loop_, loop_.frameCount(), std::move(result), std::move(done), signsIn};
    // The delay ends in a post, so the late answer takes the same path as a prompt one.
    if (fault && fault->kind == DbFault::Kind::Delay)
        loop_.schedule(this, "auth", fault->seconds, [answer] { answer.loop->post(answer); });
    else loop_.post(std::move(answer));
}

void Session::Answer::operator()() const {
    // An answer that comes up in the frame that asked puts itself back in the queue: asked in
    // frame 10, it is delivered in frame 11 at the earliest.
    if (loop->frameCount() == frame) {
        loop->post(*this);
        return;
    }
    // Holding the session here keeps it alive through the callback, even if the callback lets go
    // of the last other reference.
    auto s = session.lock();
    if (!s) return;
    // Set before the callback runs, so currentUid() already gives the new user inside it.
    if (signsIn && result.ok) s->uid_ = result.uid;
    if (done) done(result);
}

void Session::createAccount(const std::string& email, const std::string& password, AuthFn done) {
    run("createAccount", [&] { return store_->create(email, password); }, std::move(done), true);
}

void Session::signIn(const std::string& email, const std::string& password, AuthFn done) {
    run("signIn", [&] { return store_->signIn(email, password); }, std::move(done), true);
}

// Works on the user signed in at the moment of the call. The uid stays the same, so the answer
// leaves the session's user alone.
void Session::changeEmail(const std::string& email, const std::string& current, AuthFn done) {
    run("changeEmail", [&] { return store_->changeEmail(uid_, current, email); }, std::move(done), false);
}

void Session::changePassword(const std::string& current, const std::string& password, AuthFn done) {
    run("changePassword", [&] { return store_->changePassword(uid_, current, password); }, std::move(done), false);
}

}  // namespace

// Returns null when init() fails, with the reason in error if the caller passed one. The store
// must live in a shared_ptr, because connect() hands out shared references to it.
std::shared_ptr<EmbeddedAuthStore> EmbeddedAuthStore::open(const std::filesystem::path& dataDir,
                                                           AuthSettings settings, std::string* error) {
    auto store = std::make_shared<Store>();
    if (!store->init(dataDir, settings, error)) return nullptr;
    return store;
}

}  // namespace gm

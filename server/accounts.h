#pragma once
// The server's accounts: Argon2id password hashes, case-blind e-mails, 28-character user
// ids, session tokens of which only a hash is stored (30 days, all dropped when the
// password or e-mail changes), devices that signed in before, and failed sign-ins slowed
// per e-mail and source. The rows live in SQLite in the data folder or in PostgreSQL
// (shared by every server process of a world). Thread-safe: hashing runs on several
// threads at once, outside the lock that guards the rows.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/auth_embedded.h"

namespace gm {

// Where the accounts, sessions, devices and recent failed sign-ins are kept.
class AccountRows {
public:
    virtual ~AccountRows() = default;
    struct Account {
        std::string uid, hash;
    };
    virtual std::optional<Account> byEmail(const std::string& emailKey) = 0;
    virtual std::optional<Account> byUid(const std::string& uid) = 0;
    virtual bool addAccount(const std::string& uid, const std::string& email, const std::string& emailKey,
                            const std::string& hash) = 0;
    // The new e-mail (or hash), and every session of the account ends, as one step.
    virtual bool setEmail(const std::string& uid, const std::string& email, const std::string& emailKey) = 0;
    virtual bool setPassword(const std::string& uid, const std::string& hash) = 0;
    virtual bool addSession(const std::string& tokenHash, const std::string& uid, int64_t expires) = 0;
    virtual void dropExpired(int64_t now) = 0;
    // The session's uid and expiry.
    virtual std::optional<std::pair<std::string, int64_t>> session(const std::string& tokenHash) = 0;
    virtual void dropSession(const std::string& tokenHash) = 0;
    // The account a device signed in to (by the hash of its device token); `seen` refreshes it.
    virtual std::optional<std::string> deviceUid(const std::string& deviceHash) = 0;
    virtual bool addDevice(const std::string& deviceHash, const std::string& uid, int64_t seen) = 0;
    // Failed attempts under a key after `since`, oldest first.
    virtual std::vector<int64_t> failures(const std::string& key, int64_t since) = 0;
    virtual void addFailure(const std::string& key, int64_t at) = 0;
    virtual void clearFailures(const std::string& key) = 0;
};

class AccountStore {
public:
    static constexpr int64_t kTokenSeconds = 30 * 24 * 3600;
    static constexpr int64_t kDeviceSeconds = 400 * 24 * 3600;
    // Failed sign-ins: this many from one source go unhindered, then each waits twice as
    // long as the one before, from kFirstDelay up to kMaxDelay; forgotten after kFailureMemory.
    static constexpr int kFreeFailures = 5;
    // Failures from unknown sources together, before a source that never signed in waits.
    static constexpr int kFreeFailuresAnywhere = 20;
    static constexpr int64_t kFirstDelay = 15;
    static constexpr int64_t kMaxDelay = 3600;
    static constexpr int64_t kFailureMemory = 24 * 3600;

    // Who asks: the connection's address, the device token it sent, and the account its
    // session token (resumed on this connection) belongs to.
    struct Source {
        std::string address, device, sessionUid;
    };

    struct Result {
        bool ok = false;
        std::string uid, token, device;
        std::string code;     // on failure: "auth" or "locked"
        std::string reason;   // on failure; never holds a password
    };

    // `dir` empty: kept in memory (tests).
    static std::unique_ptr<AccountStore> open(const std::filesystem::path& dir, AuthSettings settings,
                                              std::string* error);
    // In the PostgreSQL database of a world (its tables made by the tree's store).
    static std::unique_ptr<AccountStore> openPg(const std::string& conninfo, AuthSettings settings,
                                                std::string* error);
    ~AccountStore();

    Result create(const std::string& email, const std::string& password, int64_t now, const Source& from);
    Result signIn(const std::string& email, const std::string& password, int64_t now, const Source& from);
    Result resume(const std::string& token, int64_t now);
    // Both need the current password; every session of the account ends and the caller
    // gets a new token.
    Result changeEmail(const std::string& uid, const std::string& current, const std::string& email, int64_t now);
    Result changePassword(const std::string& uid, const std::string& current, const std::string& password,
                          int64_t now);
    void signOut(const std::string& token);
    // Whether a device token is one that signed in to some account before.
    bool knownDevice(const std::string& device);

    // Seconds to wait before the next attempt after `fails` (ascending times), given the
    // number of attempts allowed without waiting; 0 when one may try now.
    static int64_t waitAfter(const std::vector<int64_t>& fails, int free, int64_t now);

private:
    AccountStore() = default;
    static std::unique_ptr<AccountStore> with(std::unique_ptr<AccountRows> rows, AuthSettings settings,
                                              std::string* error);
    Result issue(const std::string& uid, int64_t now, const std::string& device);
    std::optional<std::string> hashOf(const std::string& password) const;
    // The current password of `uid` checked, slowed after failures as a sign-in is.
    std::optional<Result> checkCurrent(const std::string& uid, const std::string& current, int64_t now);

    std::mutex m_;   // guards rows_
    std::unique_ptr<AccountRows> rows_;
    unsigned long long ops_ = 0;
    size_t mem_ = 0;
};

// PostgreSQL rows (server/accounts_pg.cpp) in the tables that the world opened on `conninfo`
// made; connected at the first request, as many processes see no sign-in.
std::unique_ptr<AccountRows> pgAccountRows(const std::string& conninfo);

// The hash under which a session or device token is stored.
std::string tokenHash(const std::string& token);

}  // namespace gm

#pragma once
// The server's accounts: Argon2id password hashes, case-blind e-mails, 28-character user
// ids, session tokens of which only a hash is stored (30 days, dropped when the password
// changes), and failed sign-ins slowed per e-mail. The rows live in SQLite in the data folder
// or in PostgreSQL (shared by every server process of a world). Not thread-safe: the server
// runs it on its own thread, since hashing takes a while.
#include <cstdint>
#include <deque>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/auth_embedded.h"

namespace gm {

// Where the accounts, sessions and recent failed sign-ins are kept.
class AccountRows {
public:
    virtual ~AccountRows() = default;
    struct Account {
        std::string uid, hash;
    };
    virtual std::optional<Account> byEmail(const std::string& emailKey) = 0;
    virtual bool uidTaken(const std::string& uid) = 0;
    virtual bool addAccount(const std::string& uid, const std::string& email, const std::string& emailKey,
                            const std::string& hash) = 0;
    virtual bool setEmail(const std::string& uid, const std::string& email, const std::string& emailKey) = 0;
    // The new hash, and every session of the account ends, as one step.
    virtual bool setPassword(const std::string& uid, const std::string& hash) = 0;
    virtual bool addSession(const std::string& tokenHash, const std::string& uid, int64_t expires) = 0;
    virtual void dropExpired(int64_t now) = 0;
    // The session's uid and expiry.
    virtual std::optional<std::pair<std::string, int64_t>> session(const std::string& tokenHash) = 0;
    virtual void dropSession(const std::string& tokenHash) = 0;
    // Failed sign-ins for an e-mail after `since`, oldest first.
    virtual std::vector<int64_t> failures(const std::string& emailKey, int64_t since) = 0;
    virtual void addFailure(const std::string& emailKey, int64_t at) = 0;
    virtual void clearFailures(const std::string& emailKey) = 0;
};

class AccountStore {
public:
    static constexpr int64_t kTokenSeconds = 30 * 24 * 3600;
    static constexpr int kFailuresAllowed = 5;
    static constexpr int64_t kFailureWindow = 600;

    struct Result {
        bool ok = false;
        std::string uid, token;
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

    Result create(const std::string& email, const std::string& password, int64_t now);
    Result signIn(const std::string& email, const std::string& password, int64_t now);
    Result resume(const std::string& token, int64_t now);
    Result changeEmail(const std::string& uid, const std::string& email);
    // Every session of the account ends; the caller gets a new token.
    Result changePassword(const std::string& uid, const std::string& password, int64_t now);
    void signOut(const std::string& token);

private:
    AccountStore() = default;
    static std::unique_ptr<AccountStore> with(std::unique_ptr<AccountRows> rows, AuthSettings settings,
                                              std::string* error);
    Result issue(const std::string& uid, int64_t now);
    std::optional<std::string> hashOf(const std::string& password);

    std::unique_ptr<AccountRows> rows_;
    unsigned long long ops_ = 0;
    size_t mem_ = 0;
    std::string dummy_;
};

// PostgreSQL rows (server/accounts_pg.cpp); null with `error`.
std::unique_ptr<AccountRows> pgAccountRows(const std::string& conninfo, std::string* error);

// The hash under which a session token is stored.
std::string tokenHash(const std::string& token);

}  // namespace gm

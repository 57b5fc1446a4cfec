#pragma once
// The server's accounts: Argon2id password hashes, case-blind e-mails, 28-character user
// ids, session tokens of which only a hash is stored (30 days, dropped when the password
// changes), and failed sign-ins slowed per e-mail. Not thread-safe: the server runs it on
// its own thread, since hashing takes a while.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/auth_embedded.h"

struct sqlite3;

namespace gm {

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
    bool exec(const char* sql);
    Result issue(const std::string& uid, int64_t now);
    std::optional<std::string> hashOf(const std::string& password);

    sqlite3* db_ = nullptr;
    std::unique_ptr<class FileLock> lock_;
    unsigned long long ops_ = 0;
    size_t mem_ = 0;
    std::string dummy_;
    std::unordered_map<std::string, std::deque<int64_t>> failures_;   // by e-mail key
};

// The hash under which a session token is stored.
std::string tokenHash(const std::string& token);

}  // namespace gm

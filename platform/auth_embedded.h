#pragma once
// The embedded sign-in service: accounts kept in the data folder outside the database
// tree; passwords hashed with Argon2id.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/auth.h"
#include "platform/db_embedded.h"

namespace gm {

class Loop;

struct AuthSettings {
    bool minimalCost = false;    // tests: the cheapest Argon2id parameters
    // Argon2id cost when not minimal; 0 takes libsodium's interactive level.
    unsigned long long opsLimit = 0;
    size_t memLimit = 0;
};

class EmbeddedAuthStore {
public:
    static std::shared_ptr<EmbeddedAuthStore> open(const std::filesystem::path& dataDir, AuthSettings settings,
                                                   std::string* error);
    virtual ~EmbeddedAuthStore() = default;
    // A sign-in session for one game instance; its answers run on `loop`.
    virtual std::shared_ptr<Auth> connect(Loop& loop) = 0;
    // Fault injection, as for the database; the prefix is the operation name
    // ("createAccount", "signIn", "changeEmail", "changePassword") or "" for all.
    virtual void injectFault(const std::string& operation, DbFault fault) = 0;
    virtual void clearFaults() = 0;
};

}  // namespace gm

#pragma once
// The e-mail and password sign-in service as the game sees it. Answers arrive as
// continuations on the game instance's loop.
#include <functional>
#include <string>

namespace gm {

struct AuthResult {
    bool ok = false;
    std::string uid;       // on success
    std::string reason;    // on failure; never holds a password
};
using AuthFn = std::function<void(const AuthResult&)>;

class Auth {
public:
    virtual ~Auth() = default;
    virtual void createAccount(const std::string& email, const std::string& password, AuthFn done) = 0;
    virtual void signIn(const std::string& email, const std::string& password, AuthFn done) = 0;
    virtual void signOut() = 0;
    virtual std::string currentUid() const = 0;        // empty when signed out
    // Both need the account's current password.
    virtual void changeEmail(const std::string& email, const std::string& current, AuthFn done) = 0;
    virtual void changePassword(const std::string& current, const std::string& password, AuthFn done) = 0;
};

}  // namespace gm

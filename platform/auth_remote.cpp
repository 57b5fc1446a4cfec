/*
 * Carries out the sign-in operations as JSON requests over a RemoteLink and turns the answers into
 * AuthResult. The four account operations share send(), which stores the uid, session token and
 * device token found in a successful answer before it calls the caller back. When the link
 * resumes, the handler set in start() presents the session token held in memory again. Callbacks
 * that touch the object hold weak pointers, so an answer that comes after the object is gone is
 * dropped and its `done` is not called.
 */
#include "platform/auth_remote.h"

#include "platform/device.h"
#include "platform/loop.h"

namespace gm {

namespace {

constexpr const char* kTokenKey = "gravenmoor-session";
// Shown with each sign-in: failed attempts from elsewhere never lock out a device that
// signed in to the account before.
constexpr const char* kDeviceKey = "gravenmoor-device";

class RemoteAuth : public Auth, public std::enable_shared_from_this<RemoteAuth> {
public:
    RemoteAuth(std::shared_ptr<RemoteLink> link, CredentialStore* tokens) : link_(std::move(link)), tokens_(tokens) {
        if (tokens_) device_ = tokens_->get(kDeviceKey).value_or(std::string());
    }

    void start() {
        link_->onResume([w = weak_from_this()] {
            auto self = w.lock();
            // With no token there is no session to take up again, so a signed-out client sends
            // nothing.
            if (!self || self->token_.empty()) return;
            Json m = wire::requestJson(0, "resume");
            m["token"] = self->token_;
            self->link_->request(std::move(m),
                                 [w](const wire::ServerMessage& a) {
                                     // Ended meanwhile (expired, or the password changed elsewhere).
                                     auto self = w.lock();
                                     // Other errors leave the token in place, so that the next
                                     // resume can present it again.
                                     if (self && !a.ok && a.error.code == wire::code::kAuth) self->keep({});
                                 },
                                 false);
        }, true);
    }

    void createAccount(const std::string& email, const std::string& password, AuthFn done) override {
        Json m = wire::requestJson(0, "createAccount");
        m["email"] = email;
        m["password"] = password;
        if (!device_.empty()) m["device"] = device_;
        send(std::move(m), std::move(done), true);
    }
    void signIn(const std::string& email, const std::string& password, AuthFn done) override {
        Json m = wire::requestJson(0, "signIn");
        m["email"] = email;
        m["password"] = password;
        if (!device_.empty()) m["device"] = device_;
        send(std::move(m), std::move(done), true);
    }
    void signOut() override {
        // The local session ends before the request goes out and does not wait for the answer.
        // device_ stays, to be shown at the next sign-in.
        uid_.clear();
        keep({});
        link_->request(wire::requestJson(0, "signOut"), [](const wire::ServerMessage&) {}, true);
    }
    std::string currentUid() const override { return uid_; }
    void changeEmail(const std::string& email, const std::string& current, AuthFn done) override {
        Json m = wire::requestJson(0, "changeEmail");
        m["email"] = email;
        m["current"] = current;
        send(std::move(m), std::move(done), false);
    }
    void changePassword(const std::string& current, const std::string& password, AuthFn done) override {
        Json m = wire::requestJson(0, "changePassword");
        m["current"] = current;
        m["password"] = password;
        send(std::move(m), std::move(done), false);
    }

private:
    // An empty token forgets the session, both in memory and in the storage.
    void keep(const std::string& token) {
        token_ = token;
        if (!tokens_) return;
        if (token.empty()) tokens_->remove(kTokenKey);
        else tokens_->put(kTokenKey, token);
    }

    void keepDevice(const std::string& device) {
        device_ = device;
        if (tokens_) tokens_->put(kDeviceKey, device);
    }

    // `signsIn` is false for changes to an account: if their answer carries no uid, r.uid stays
    // empty, and copying it would blank uid_.
    void send(Json m, AuthFn done, bool signsIn) {
        link_->request(std::move(m),
                       [w = weak_from_this(), done = std::move(done), signsIn](const wire::ServerMessage& a) {
                           auto self = w.lock();
                           if (!self) return;
                           AuthResult r;
                           r.ok = a.ok;
                           if (a.ok) {
                               if (auto u = a.body.find("uid"); u != a.body.end() && u->is_string())
                                   r.uid = u->get<std::string>();
                               // Looked for in each successful answer, so a password change that
                               // brings a new token replaces the one a resume would send.
                               if (auto t = a.body.find("token"); t != a.body.end() && t->is_string())
                                   self->keep(t->get<std::string>());
                               if (auto d = a.body.find("device"); d != a.body.end() && d->is_string())
                                   self->keepDevice(d->get<std::string>());
                               // Set before `done` runs, so that currentUid() already names the
                               // new account inside it.
                               if (signsIn) self->uid_ = r.uid;
                           } else {
                               r.reason = a.error.message.empty() ? a.error.code : a.error.message;
                           }
                           if (done) done(r);
                       },
                       true);
    }

    std::shared_ptr<RemoteLink> link_;
    // Not owned: the storage must outlive this object.
    CredentialStore* tokens_;
    std::string uid_, token_, device_;
};

}  // namespace

std::shared_ptr<Auth> connectRemoteAuth(const std::shared_ptr<RemoteLink>& link, CredentialStore* tokens) {
    auto a = std::make_shared<RemoteAuth>(link, tokens);
    // Cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns the
    // object, and the resume handler would then never find it.
    a->start();
    return a;
}

}  // namespace gm

#pragma once
// The sign-in service of gravenmoor-server. A sign-in returns a session token that the
// connection uses to sign in again by itself after a lost connection; it is kept in the
// credential storage when one is given, never the password.
#include <functional>
#include <memory>
#include <string>

#include "platform/auth.h"
#include "platform/remote_link.h"

namespace gm {

class CredentialStore;

// `tokens`: where the session token is kept (null: memory only).
std::shared_ptr<Auth> connectRemoteAuth(const std::shared_ptr<RemoteLink>& link, CredentialStore* tokens = nullptr);

}  // namespace gm

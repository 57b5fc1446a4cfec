#pragma once
// The database reached through gravenmoor-server (platform/protocol.md): a DbClient for one
// game instance over its RemoteLink. Its own writes show at once in its own reads and
// listeners and are taken back when the server refuses them; while the connection is down
// they wait and go again, in order, once it is back, and every listener fires again with
// the current data.
#include <memory>

#include "platform/db.h"
#include "platform/remote_link.h"

namespace gm {

std::shared_ptr<DbClient> connectRemoteDb(const std::shared_ptr<RemoteLink>& link);

}  // namespace gm

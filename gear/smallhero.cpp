#include "gear/smallhero.h"

#include "guilds/guildchat.h"
#include "social/chats.h"
#include "social/globalchat.h"

namespace gm {

void smallhero::gocjhat() {
    if (chat)
        chat->senddatachat(index);
    else if (gchat)
        gchat->senddatachat(index);
    else if (guildchat)
        guildchat->sendgchat(index);
}

}  // namespace gm

#pragma once
// Guild chat.
#include "platform/scene.h"

namespace gm {

class guildchat : public Comp<guildchat> {
public:
    // Starts guild chat once per load; built with the guild screens.
    void pol() {}
    // Opens the profile of the sender of chat row `index`; built with the guild screens.
    void sendgchat(int /*index*/) {}
};

}  // namespace gm

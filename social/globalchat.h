#pragma once
// Global chat.
#include "platform/scene.h"

namespace gm {

class globalchat : public Comp<globalchat> {
public:
    // Opens the profile of the sender of chat row `index`; built with the chat screen.
    void senddatachat(int /*index*/) {}
};

}  // namespace gm

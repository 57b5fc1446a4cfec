#pragma once
// The system feed.
#include "platform/scene.h"

namespace gm {

class chats : public Comp<chats> {
public:
    int subbed = 0;           // system-feed notifications on

    // Starts the feed and the chat polls; built with the chat screens.
    void open() {}
    // Opens the profile of the sender of feed row `index`.
    void senddatachat(int /*index*/) {}
};

}  // namespace gm

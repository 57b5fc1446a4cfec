#pragma once
// The chat window and its lists under the hub.
//
// Scene objects (paths below mainob):
//   chats: the system feed (chats), with
//     open (button "Chat"): shows the chat window and hides the marks; open/preview: the
//       newest global-chat line
//     notf/0..4: the hub's marks (hidden)
//     mainz (hidden): the chat window; children close, subob (button: marks on, shown while
//       marks are off), subbedob (button: marks off, shown while marks are on), feed/row0..row19,
//       global: global chat's list/row0..row19, sendtochat (input) and send (button)
//   globalchat: global chat (globalchat), with showpreview (the newest line)
//   A row (smallhero, button: opens the sender's profile) holds content (hidden while the row
//   is empty) with showlevel (the line), heroob (the sender's picture) and cancelo (frame).
#include "platform/scene.h"

namespace gm {

class database;
struct StartScene;

void buildChats(Object& mainob, const StartScene& start, database& db);

}  // namespace gm

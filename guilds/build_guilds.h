#pragma once
// The guild tab and its screens: directory, create dialog, own guild and member menu,
// another guild's view, requests, info dialog, guild chat's tab in the chat window, the
// guild shop's ten offers, the war screen, the boss screen, the ranking panel and the war
// reward panels.
//
// Scene objects (paths from the root): mainob/guild (guild) with open ("Guild") and
// screen; under the screen: directory, guildpanel, otherview, ranking (guildranking),
// error and wait. mainob/manageguild, mainob/guildchat (its tab mainob/chats/mainz/guild),
// mainob/guildwar/screen, mainob/guildboss/screen, mainob/war2 and the offers under
// mainob/guildshop/screen/guild.
#include "platform/scene.h"

namespace gm {

class database;
struct StartScene;

void buildGuilds(Object& mainob, const StartScene& start, database& db);

}  // namespace gm

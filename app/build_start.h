#pragma once
// Builds the start screen and what it needs from the first frame on: the session and local
// records, the numbered texts, the language switch, time keys, the settings screen and the
// battle screen with its hero templates.
//
// Scene objects (paths from the root):
//   server: data (session record); local: data1 (local record)
//   texts: ygettconstant and translation; events: events
//   banlogin: the sign-in lock screen (over the start screen and the hub)
//   start: scenetransition and accounts; children title, version, servername,
//     news (animation) / news/text, error (animation) / error/text, stands/0, stands/1,
//     servers/server<N> (button with its name label; children new, full with a label),
//     play (button) / play/loading (the loading line, its caption), blocker (play blocker),
//     testserver, login (sign-in retry), settings (opens the settings screen),
//     preventoverlap, staff (staff marker),
//     warning (what went wrong with the stored account), signin (fields email, password
//     and the button ok, shown when the stored account cannot sign in by itself),
//     language (first-start language menu) with buttons english, turkish
//   settings (hidden panel): settings; children musicon, musicoff, sfxon, sfxoff,
//     account/email, account/password, account/changepass, bind (panel) / bind/ok,
//     switch/email, switch/password, switch/ok, server, signout, uid, error / error/text,
//     preventoverlap, links/community, links/terms, links/store, language/english,
//     language/turkish, close
//   battle (hidden): battlesys; children templates, auto, autoswitch, speed0..speed2
#include "core/build_start.h"
#include "platform/scene.h"

namespace gm {

// The hub builder sets what the start screen reaches of the hub afterwards:
// sce->data (database), sce->ch and trans->ch (checko).
StartScene buildStart(Scene& scene);

}  // namespace gm

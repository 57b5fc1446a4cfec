#pragma once
// The window as the game's front end: opens it on the built scene and plays in real time, or
// runs a script through it (virtual time, the terminal's commands plus `screenshot`).
#include <iosfwd>
#include <string>
#include <vector>

#include "app/console_captions.h"
#include "app/console_commands.h"
#include "app/window/layoutdata.h"
#include "platform/engine.h"

namespace gm::window {

// Makes the engine build the scene "Main" with the authored layout applied (again at every
// reload); the build throws DataError when layout.json names an absent object.
void useWindowLayout(Engine& engine, LayoutData& layout);

// 0 when play ended (or every command of the script succeeded), 1 when the window cannot
// open or a command failed, with the reason on `err`.
// `captions`: what controls read, as in the terminal (null: their labels).
int playInWindow(Engine& engine, LayoutData& layout, const Captions* captions, std::ostream& err);
int runScriptInWindow(Engine& engine, LayoutData& layout, const Captions* captions, const std::vector<ScriptLine>& script,
                      const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace gm::window

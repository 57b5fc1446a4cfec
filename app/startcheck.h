#pragma once
// Checks of the app data folder before the game opens it.
#include <filesystem>
#include <optional>
#include <string>

namespace gm {

// The embedded database file of a data folder is there but holds no database (empty, cut
// short, or something else), while the folder keeps an account ("local" names one, or the
// credential storage holds its password): opening it would start the game over in place and
// lose that account's data. Returns what to tell the player, naming the file; nullopt when
// the game may open the folder (no database file yet is a new folder).
std::optional<std::string> damageddatabase(const std::filesystem::path& dataDir);

}  // namespace gm

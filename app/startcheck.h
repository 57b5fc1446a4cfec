#pragma once
// Checks of the app data folder before the game opens it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

// The embedded database file of a data folder is there but holds no database (empty, cut
// short, or something else), while the folder keeps an account ("local" names one, or the
// credential storage holds its password): opening it would start the game over in place and
// lose that account's data. Returns what to tell the player, naming the file; nullopt when
// the game may open the folder (no database file yet is a new folder).
std::optional<std::string> damageddatabase(const std::filesystem::path& dataDir);

// The embedded database file is missing while the folder keeps an account: the file,
// which the game must not make anew unless the player chooses to start over.
std::optional<std::filesystem::path> missingdatabase(const std::filesystem::path& dataDir);

// The start screen's question when the database file is missing: it names the file, and
// only its confirm control starts over; its quit control leaves the folder as it is.
class startover : public Comp<startover> {
public:
    ObjRef panel;
    Ref<Label> text;
    std::string question;   // "{file}" stands for the file
    std::function<void()> confirmed;

    void ask(const std::filesystem::path& file, std::function<void()> onconfirm);
    void confirm();
    void quit();
};

}  // namespace gm

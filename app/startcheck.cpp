/*
 * Judges from the files of a data folder whether the game may open its database, and asks the
 * player before a missing one is made anew. Where no account is kept, an absent or empty file
 * raises no alarm. The question holds the action to run until the player confirms it.
 */
#include "app/startcheck.h"

#include <fstream>

#include "core/records.h"
#include "core/screentexts.h"
#include "platform/device.h"
#include "platform/engine.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

constexpr char kHeader[] = "SQLite format 3";   // and its terminating zero: 16 bytes
constexpr const char* kDatabase = "database.sqlite";

bool holdsaccount(const fs::path& dir) {
    data1 local;
    Device device(dir, "");
    if (auto text = device.readFile(data1::kFile); text && local.mergeJson(*text) && !local.s(0).empty()) return true;
    return !CredentialStore(dir / "credentials").get(data1::kPasswordKey).value_or("").empty();
}

}  // namespace

std::optional<std::string> damageddatabase(const fs::path& dir) {
    const fs::path file = dir / kDatabase;
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec) return "cannot read the database file " + file.string() + ": " + ec.message();
    char head[sizeof kHeader] = {};
    std::ifstream(file, std::ios::binary).read(head, sizeof head);
    // The size test matters because `head` starts zeroed: a 15-byte file holding just the visible
    // text would otherwise match all 16 bytes.
    if (size >= sizeof head && std::string(head, sizeof head) == std::string(kHeader, sizeof kHeader)) return std::nullopt;
    // An empty main file whose changes are all still in the write-ahead log is whole.
    const auto wal = fs::file_size(dir / (std::string(kDatabase) + "-wal"), ec);
    // On failure file_size returns the largest value, so `ec` must be clear before `wal > 0` means
    // anything.
    if (size == 0 && !ec && wal > 0) return std::nullopt;
    if (size == 0 && !holdsaccount(dir)) return std::nullopt;   // nothing to lose: start as new
    const std::string what = size == 0 ? "is empty" : "is not a database (" + std::to_string(size) + " bytes)";
    return "the database file " + file.string() + " " + what +
           ". Starting here would begin the game over and lose the stored data of the account on this "
           "device. Restore the file from a backup, or move it away to start a new game in this folder.";
}

std::optional<fs::path> missingdatabase(const fs::path& dir) {
    const fs::path file = dir / kDatabase;
    std::error_code ec;
    // A write-ahead log without its main file also counts as present.
    if (fs::exists(file, ec) || fs::exists(dir / (std::string(kDatabase) + "-wal"), ec)) return std::nullopt;
    if (!holdsaccount(dir)) return std::nullopt;   // a new folder
    return file;
}

void startover::ask(const fs::path& file, std::function<void()> onconfirm) {
    confirmed = std::move(onconfirm);
    if (text) text->setText(fillin(question, "file", file.string()));
    show(panel);
}

void startover::confirm() {
    if (!shown(panel) || !confirmed) return;
    show(panel, false);
    // Taken out and cleared before the call, so one question runs its action once, and the action
    // may ask a new one.
    auto go = std::move(confirmed);
    confirmed = nullptr;
    go();
}

void startover::quit() {
    if (shown(panel)) engine().device().quit();
}

}  // namespace gm

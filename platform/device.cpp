/*
 * Keeps records and secrets as one file each and reads the locale from the environment. Both
 * writers fill a .tmp file beside the target and rename it over, so a failed write leaves the old
 * content in place. deviceId() builds on readFile() and writeFile(); openUrl() filters an address,
 * then may hand it to a child process.
 */
#include "platform/device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/db.h"
#include "platform/random.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// The first variable that is set and not empty decides: with LC_ALL=C and LANG=tr_TR the result is
// "en". The suffix is cut before the comparison, so "C.UTF-8" counts as "C" and "de_DE@euro" gives
// "de_DE".
std::string environmentCulture() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string c(v);
        c = c.substr(0, c.find_first_of(".@"));
        if (c.empty() || c == "C" || c == "POSIX") break;
        return c;
    }
    return "en";
}

}  // namespace

Device::Device(fs::path dataDir, std::string appVersion)
    : dir_(std::move(dataDir)), version_(std::move(appVersion)), culture_(environmentCulture()) {
    if (!dir_.empty()) {
        std::error_code ec;
        fs::create_directories(dir_, ec);
    }
}

// Once id_ is filled the file is not read again. Line ends are stripped before the check, so a
// record ending in a newline still yields its id.
const std::string& Device::deviceId() {
    if (!id_.empty()) return id_;
    if (auto stored = readFile("device-id"); stored && !stored->empty()) {
        id_ = *stored;
        while (!id_.empty() && (id_.back() == '\n' || id_.back() == '\r')) id_.pop_back();
        // The id names a database child (the ban list): one that cannot is replaced.
        if (!id_.empty() && !segmentError(id_)) return id_;
    }
    id_ = secure::text("0123456789abcdef", 32);
    writeFile("device-id", id_);
    return id_;
}

bool Device::openUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    // Only plain address characters reach the opener; it is run without a shell.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    // Recorded whether or not an opener runs; true means the address was accepted, not that a
    // browser started.
    opened_.push_back(url);
    if (useDesktopOpener && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))) {
        // Detached through a short-lived child so that no zombie is left behind; the
        // opener's chatter stays off the game's terminal.
        const pid_t pid = fork();
        if (pid == 0) {
            // The inner child is orphaned and reaped by the system, so the wait below lasts only
            // until the outer one exits. execlp returns only on failure, and _exit skips the exit
            // handlers and stdio buffers copied from the game.
            if (fork() == 0) {
                const int null = ::open("/dev/null", O_RDWR);
                if (null >= 0) {
                    dup2(null, STDIN_FILENO);
                    dup2(null, STDOUT_FILENO);
                    dup2(null, STDERR_FILENO);
                }
                execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            }
            _exit(0);
        }
        if (pid > 0) waitpid(pid, nullptr, 0);
    } else if (useDesktopOpener) {
        std::cout << "Open in a browser: " << url << std::endl;
    }
    return true;
}

std::optional<std::string> Device::readFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Device::writeFile(const std::string& name, const std::string& content) const {
    const fs::path target = dir_ / name;
    const fs::path tmp = dir_ / (name + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        // Pushes buffered bytes out so that a failed write shows before the rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    return !ec;
}

bool Device::fileExists(const std::string& name) const { return fs::exists(dir_ / name); }

// --- credentials ---

CredentialStore::CredentialStore(fs::path folder) : dir_(std::move(folder)) {}

static fs::path secretFile(const fs::path& dir, const std::string& key) {
    // Keys are chosen by the game; keep them to a safe file-name alphabet.
    std::string safe;
    // Slashes and dots become "_", so a key cannot name another folder: "a/b" gives "a_b.secret".
    for (char c : key) safe += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return dir / (safe + ".secret");
}

bool CredentialStore::put(const std::string& key, const std::string& secret) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    ::chmod(dir_.c_str(), 0700);
    const fs::path file = secretFile(dir_, key);
    const fs::path tmp = file.string() + ".tmp";
    // The file is created without group or other access instead of gaining that later. The mask is
    // process-wide, hence restored at once; the chmod below covers a leftover .tmp, whose mode
    // fopen keeps.
    const mode_t old = ::umask(077);
    FILE* f = std::fopen(tmp.c_str(), "wb");
    ::umask(old);
    if (!f) return false;
    const bool ok = std::fwrite(secret.data(), 1, secret.size(), f) == secret.size();
    std::fclose(f);
    ::chmod(tmp.c_str(), 0600);
    if (!ok) return false;
    fs::rename(tmp, file, ec);
    return !ec;
}

std::optional<std::string> CredentialStore::get(const std::string& key) const {
    std::ifstream in(secretFile(dir_, key), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool CredentialStore::remove(const std::string& key) {
    std::error_code ec;
    return fs::remove(secretFile(dir_, key), ec);
}

}  // namespace gm

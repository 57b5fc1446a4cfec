#include "testpaths.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine.h"

namespace gm::test {

std::string binDir() { return GM_BIN_DIR; }
std::string dataDir() { return shippedSceneData().string(); }

std::string scratchDir() {
    struct Own {
        std::filesystem::path dir =
            std::filesystem::path(GM_BIN_DIR) / "test-data" / ("p" + std::to_string(getpid()));
        ~Own() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Own own;
    return own.dir.string();
}

namespace {

// The tests' scratch folders (and those of the programs they start) go to a memory file
// system when it has room: nothing in them needs to outlive the run, and a disk that other
// work keeps busy makes each commit of a game wait. TMPDIR set by the caller is kept.
const bool scratchInMemory = [] {
    if (std::getenv("TMPDIR")) return false;
    struct statvfs fs {};
    if (statvfs("/dev/shm", &fs) != 0 || access("/dev/shm", W_OK) != 0) return false;
    if (static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < (1ull << 30)) return false;
    return setenv("TMPDIR", "/dev/shm", 0) == 0;
}();

// The games the tests start hash passwords at the cheapest cost, as the in-process worlds do
// (unless the caller says otherwise).
const bool cheapHashes = setenv("GRAVENMOOR_TEST_CHEAP_HASHES", "1", 0) == 0;

}  // namespace

}  // namespace gm::test

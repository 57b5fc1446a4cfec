// The game in the terminal, on the embedded database of its app data folder.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/console.h"
#include "app/main_scene.h"
#include "app/startcheck.h"
#include "app/window/play.h"
#include "app/window/window.h"
#include "platform/auth_embedded.h"
#include "platform/auth_remote.h"
#include "platform/db_embedded.h"
#include "platform/db_remote.h"
#include "platform/random.h"
#include "platform/testads.h"

namespace {

// Starts one session of the game: reads the command line, parses a script if one is given, opens
// the storage and runs the engine in a window or in the terminal. Storage comes either from the
// data folder (db and auth) or over a single RemoteLink, and a null db marks the server case.
// Problems in the arguments or the script return 2 before a folder is created or a database
// opened. Database and sign-in are attached to the engine before the scene is built, and captions
// and pages follow the scene.
constexpr const char* kUsage = R"(Usage: gravenmoor [--data DIR] [--seed N] [--script FILE] [--ads fill|no-fill] [--window | --terminal]
                  [--server URL]

  --data DIR     app data folder (default $XDG_DATA_HOME/gravenmoor or ~/.local/share/gravenmoor)
  --seed N       seed of the game's random source
  --script FILE  run the commands of FILE in virtual time instead of reading the keyboard;
                 exit status 1 when a command or an expect fails, 2 when FILE does not parse
  --ads MODE     the stand-in advertising service: "fill" (default) offers a test
                 advertisement to every load, "no-fill" makes every load fail
  --window       play in the game window (the default where a display is available and no
                 script is given); with --script the script drives the window
  --terminal     play in the terminal
  --server URL   play on gravenmoor-server at ws://HOST:PORT (or wss://HOST:PORT) instead of
                 the database in the data folder; a script's waits then take real time too
)";

// Returns the exit status instead of exiting, so main can write return usage(...) and its locals
// are destroyed in the normal way.
int usage(const std::string& problem) {
    std::cerr << "gravenmoor: " << problem << "\n" << kUsage;
    return 2;
}

// XDG_DATA_HOME counts when it is an absolute path: /srv/data gives /srv/data/gravenmoor, while a
// relative value is passed over and HOME is tried. With neither usable the result is an empty
// path, which main turns into a usage error.
std::filesystem::path defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "gravenmoor";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "gravenmoor";
    return {};
}

gm::UtcTime utcNow() {
    using namespace std::chrono;
    return gm::fromEpoch(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dataDir;
    std::string scriptFile, serverUrl;
    // Stays empty unless --seed is given, so that a seed of 0 is told apart from no seed.
    std::optional<uint64_t> seed;
    bool windowAsked = false, terminalAsked = false, nofill = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // The flags without a value are dealt with first, because the code below takes the next
        // argument as the option's value.
        if (arg == "--window" || arg == "--terminal") {
            (arg == "--window" ? windowAsked : terminalAsked) = true;
            continue;
        }
        // The name is checked before a value is looked for, so a mistyped last option is reported
        // as unknown and not as lacking a value. The final else below is therefore left with
        // --seed.
        if (arg != "--data" && arg != "--seed" && arg != "--script" && arg != "--ads" && arg != "--server")
            return usage("unknown option " + arg);
        if (i + 1 >= argc) return usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--ads") {
            if (value != "fill" && value != "no-fill") return usage("--ads takes fill or no-fill, not \"" + value + "\"");
            nofill = value == "no-fill";
        } else if (arg == "--data") {
            // An empty dataDir later means that --data was not given, so an empty text would
            // quietly select the default folder.
            if (value.empty()) return usage("--data needs a folder, not an empty text");
            dataDir = value;
        } else if (arg == "--script") {
            scriptFile = value;
        } else if (arg == "--server") {
            if (value.empty()) return usage("--server needs an address such as ws://127.0.0.1:7700");
            serverUrl = value;
        } else {
            uint64_t n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must parse and reach the very end of the text: 42 passes, 42x stops at
            // the x, and -1, an empty text or a number beyond 64 bits give an error code.
            if (ec != std::errc() || p != value.data() + value.size()) return usage("--seed takes a whole number");
            seed = n;
        }
    }
    if (windowAsked && terminalAsked) return usage("--window and --terminal exclude each other");
    if (dataDir.empty()) dataDir = defaultDataDir();
    if (dataDir.empty()) return usage("no data folder: give --data DIR or set HOME");

    std::vector<gm::ScriptLine> script;
    if (!scriptFile.empty()) {
        std::error_code ec;
        // A folder may open as a stream and fail at the read, so it is caught here to get a
        // message of its own.
        if (std::filesystem::is_directory(scriptFile, ec)) {
            std::cerr << "gravenmoor: the script " << scriptFile << " is a folder, not a file\n";
            return 2;
        }
        std::ifstream in(scriptFile, std::ios::binary);
        std::stringstream text;
        // An empty file makes this insertion set the fail bit on text, not on in, so the check
        // below lets it through as an empty script.
        if (in) text << in.rdbuf();
        if (!in || in.bad()) {
            std::cerr << "gravenmoor: cannot read the script " << scriptFile << "\n";
            return 2;
        }
        std::string error;
        if (!gm::parseScript(text.str(), script, &error)) {
            std::cerr << "gravenmoor: " << scriptFile << ":" << error << "\n";
            return 2;
        }
    }

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // Has to come before EmbeddedDb::open, which would start a damaged file over as an empty
    // database.
    if (auto problem = gm::damageddatabase(dataDir)) {
        std::cerr << "gravenmoor: " << *problem << "\n";
        return 1;
    }
    std::string error;
    // Declared ahead of the engine and so destroyed after it. db stays null on a server; stopgap
    // is filled when the database in memory is replaced.
    std::shared_ptr<gm::EmbeddedDb> db, stopgap;
    std::shared_ptr<gm::EmbeddedAuthStore> auth;
    // A database file gone under a kept account is made anew only if the player says so;
    // until then the start screen runs on a database in memory and asks.
    const std::optional<std::filesystem::path> lost = serverUrl.empty() ? gm::missingdatabase(dataDir) : std::nullopt;
    if (serverUrl.empty()) {
        db = lost ? gm::EmbeddedDb::openInMemory() : gm::EmbeddedDb::open(dataDir, &error);
        if (!db) {
            std::cerr << "gravenmoor: cannot open the database in " << dataDir.string() << ": " << error << "\n";
            return 1;
        }
        gm::AuthSettings hashing;
        // The test suite starts the game hundreds of times; Argon2id at the interactive level
        // costs 64 MiB and tens of milliseconds per password. Only new hashes are affected:
        // each stored hash keeps the cost it was made with.
        if (const char* cheap = std::getenv("GRAVENMOOR_TEST_CHEAP_HASHES"); cheap && std::string(cheap) == "1")
            hashing.minimalCost = true;
        // Opened from the data folder even when db is in memory: the kept account is the reason
        // why the player gets asked.
        auth = gm::EmbeddedAuthStore::open(dataDir, hashing, &error);
        if (!auth) {
            std::cerr << "gravenmoor: cannot open the sign-in service in " << dataDir.string() << ": " << error << "\n";
            return 1;
        }
    }

    gm::EngineOptions opts;
    opts.dataDir = dataDir;
    // Two draws make one 64-bit seed, the first as the upper half: draws of 1 and 2 give
    // 4294967298. A seed from --seed is taken unchanged.
    opts.seed = seed ? *seed : (uint64_t(gm::secure::uniform(UINT32_MAX)) << 32 | gm::secure::uniform(UINT32_MAX));
    // A script runs in virtual time from now; the keyboard game reads the device's clock.
    opts.virtualTime = !scriptFile.empty();
    opts.start = utcNow();
    gm::Engine engine(opts);
    std::shared_ptr<gm::RemoteLink> link;   // on a server
    engine.device().useDesktopOpener = true;
    engine.notifications().onshow = [](const std::string& line) { std::cout << line << std::endl; };
    if (db) {
        engine.setDatabase(db->connect(engine.loop()));
        engine.setAuth(auth->connect(engine.loop()));
    } else {
        gm::RemoteOptions remote;
        remote.url = serverUrl;
        link = gm::RemoteLink::open(engine.loop(), remote, &error);
        if (!link) return usage(error);
        engine.setDatabase(gm::connectRemoteDb(link));
        engine.setAuth(gm::connectRemoteAuth(link, &engine.credentials()));
    }
    auto ads = std::make_shared<gm::TestAds>(engine);
    ads->nofill = nofill;
    engine.setAds(ads);
    // The window where one can open, unless the terminal is asked for; a script keeps to
    // the terminal unless it is to drive the window.
    std::string noDisplay;
    // Decided from left to right, so displayAvailable is asked here when neither a flag nor a
    // script settles the matter. --script alone gives the terminal, --script with --window the
    // window.
    const bool inWindow =
        windowAsked || (!terminalAsked && scriptFile.empty() && gm::window::GameWindow::displayAvailable(&noDisplay));
    // A window asked for by name is an error without a display, whereas the default case above
    // falls back to the terminal.
    if (windowAsked && !gm::window::GameWindow::displayAvailable(&noDisplay)) {
        std::cerr << "gravenmoor: cannot open the window: " << noDisplay << "\n";
        return 1;
    }
    std::optional<gm::window::LayoutData> layout;
    engine.setSceneBuilder(gm::buildMainScene);
    std::optional<gm::Captions> captions;
    std::optional<gm::PageModel> pages;
    std::optional<gm::PageStack> pageStack;
    try {
        if (inWindow) {
            layout = gm::window::LayoutData::load(engine.data());
            gm::window::useWindowLayout(engine, *layout);
        }
        engine.buildScene();
        gm::Object* asked = lost ? engine.scene().find("start/startover") : nullptr;
        // The callback runs later, on the player's answer, and uses main's locals by reference;
        // they are still there because both front ends run inside main.
        if (gm::startover* ask = asked ? asked->get<gm::startover>() : nullptr)
            ask->ask(*lost, [&] {
                std::string why;
                // Opened first and swapped in on success, so a failure leaves the database in
                // memory in place while the game quits.
                auto made = gm::EmbeddedDb::open(dataDir, &why);
                if (!made) {
                    std::cerr << "gravenmoor: cannot open the database in " << dataDir.string() << ": " << why << "\n";
                    engine.device().quit();
                    return;
                }
                stopgap = std::exchange(db, made);   // the old scene's connection lives to its end
                // Set before reloadScene, so that the rebuilt scene starts on the new database.
                engine.setDatabase(db->connect(engine.loop()));
                engine.reloadScene();
            });
        captions = gm::Captions::forMainScene(engine);
        pages = gm::PageModel::load(engine.data());
        // Needs the built scene, in which the names of the layout are looked up. The first missing
        // name is reported, and the throw joins the other load failures in the catch below, with
        // status 1.
        if (auto missing = pages->missing(engine.scene()); !missing.empty())
            throw gm::DataError("layout.json: " + missing.front() + ": no such object in the scene");
        pageStack.emplace(*pages);
    } catch (const std::exception& e) {
        std::cerr << "gravenmoor: " << e.what() << "\n";
        return 1;
    }
    // On a server, requests still out when the player leaves are answered first (up to 5 s),
    // so that a write made just before quitting is not lost with the connection.
    auto settled = [&](int rc) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (link && link->unanswered() > 0 && std::chrono::steady_clock::now() < until) {
            engine.loop().waitForThreadPosts(1.0 / 60);
            engine.frameMicros(gm::Loop::toMicros(1.0 / 60));
        }
        return rc;
    };
    if (inWindow) {
        if (!scriptFile.empty())
            return settled(
                gm::window::runScriptInWindow(engine, *layout, &*captions, script, scriptFile, std::cout, std::cerr));
        return settled(gm::window::playInWindow(engine, *layout, &*captions, std::cerr));
    }

    gm::Console console(engine, std::cout, std::cerr);
    console.setCaptions(&*captions);
    console.setPages(&*pageStack);
    if (link) console.setUnanswered([&link] { return link->unanswered() > 0; });
    if (!scriptFile.empty()) return console.runScript(script, scriptFile);
    // The second argument is true when both ends are terminals; with input piped in or output sent
    // to a file it is false.
    return settled(console.runInteractive(STDIN_FILENO, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)));
}

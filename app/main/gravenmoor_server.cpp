// The database and sign-in server that game instances on several machines share.
#include <sys/resource.h>

#include <csignal>
#include <iostream>
#include <cstdlib>
#include <string>

#include "platform/engine.h"
#include "server/server.h"

namespace {

// Printed as it stands, for --help and after a bad option. The defaults named in it are plain text
// and are not read from ServerOptions, so a changed default or limit has to be changed here too.
constexpr const char* kUsage = R"(Usage: gravenmoor-server --data DIR [--store STORE] [--listen HOST:PORT]
                         [--tls-cert FILE --tls-key FILE] [--rules FILE]
                         [--max-connections N] [--max-per-address N] [--hello-timeout SECONDS]
                         [--memory-budget MB]

  --data DIR        folder of the database and the accounts; the server holds it alone and
                    creates the operator key DIR/operator.key (mode 0600) on first start.
                    With a PostgreSQL store it holds only the operator key
  --store STORE     sqlite (default: the tree and accounts in DIR) or a PostgreSQL URL,
                    postgresql://USER@HOST:PORT/DATABASE (a password is better kept in
                    ~/.pgpass or PGPASSWORD than in the URL). Several server processes on
                    one PostgreSQL database serve one world
  --listen H:P      address to listen on (default 127.0.0.1:7700; port 0 picks a free one).
                    An address other than loopback needs --tls-cert and --tls-key
  --tls-cert FILE   certificate chain (PEM) for wss://
  --tls-key FILE    private key (PEM)
  --rules FILE      access rules (default: the shipped data/rules.json)
  --max-connections N
                    connections open at once (default: as many as the open-file limit,
                    raised to its hard limit at start, leaves room for)
  --max-per-address N
                    connections open at once from one address (default 64; 0: no limit)
  --hello-timeout SECONDS
                    a connection that has not said hello by then is closed (default 10)
  --memory-budget MB
                    memory for the subtrees no connection listens to (default
                    256); the server reads a node from the store on first use and lets go
                    of the least recently used ones beyond this

Prints "listening on HOST:PORT" once ready; SIGTERM or SIGINT stops it cleanly.
)";

// The problem comes before the long option text, both on stderr. The result becomes the exit
// status: 2 for a bad command line, against 1 when the server cannot be created.
int usage(const std::string& problem) {
    std::cerr << "gravenmoor-server: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

// Options are read strictly in pairs of name and value, and a repeated option overwrites the
// earlier one. Nothing is opened or started until the whole line has been accepted.
int main(int argc, char** argv) {
    gm::ServerOptions o;
    // Set before the loop so that --rules replaces it.
    o.rulesFile = (gm::shippedSceneData() / "rules.json").string();
    bool haveData = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // The name is checked before its value, so a misspelt last option is reported as unknown
        // and not as lacking a value. A new option has to be added here as well as to the chain
        // below.
        if (arg != "--data" && arg != "--listen" && arg != "--tls-cert" && arg != "--tls-key" && arg != "--rules" &&
            arg != "--store" && arg != "--max-connections" && arg != "--max-per-address" && arg != "--hello-timeout" &&
            arg != "--memory-budget")
            return usage("unknown option " + arg);
        if (i + 1 >= argc) return usage(arg + " needs a value");
        // Advancing i here makes the next argument a value whatever it looks like: in "--data
        // --help" the folder is named "--help".
        const std::string value = argv[++i];
        if (value.empty()) return usage(arg + " needs a value, not an empty text");
        if (arg == "--data") {
            o.dataDir = value;
            haveData = true;
        } else if (arg == "--store") {
            o.store = value;
        } else if (arg == "--listen") {
            o.listen = value;
        } else if (arg == "--tls-cert") {
            o.tlsCert = value;
        } else if (arg == "--memory-budget") {
            // stoul stops at the first character that is no digit and throws when there is no
            // number or it is too large. Comparing used with the length catches both: "256MB"
            // gives 3 of 5, and a throw gives 0, which cannot match since the value is not empty.
            size_t used = 0;
            unsigned long n = 0;
            try {
                n = std::stoul(value, &used);
            } catch (...) {
                used = 0;
            }
            // The sign is tested on the text because stoul accepts "-1" and wraps it to a huge
            // number.
            if (used != value.size() || value[0] == '-' || n == 0 || n > 1'000'000)
                return usage("--memory-budget needs a whole number of megabytes, not " + value);
            // Megabytes to bytes: 256 becomes 268435456. The cast comes first so that the shift is
            // done in size_t.
            o.memoryBudget = static_cast<size_t>(n) << 20;
        } else if (arg == "--max-connections" || arg == "--max-per-address") {
            // Both limits share this parsing. Zero is let through, unlike for the memory budget,
            // because --max-per-address 0 means no limit.
            size_t used = 0;
            unsigned long n = 0;
            try {
                n = std::stoul(value, &used);
            } catch (...) {
                used = 0;
            }
            if (used != value.size() || value[0] == '-' || n > 10'000'000)
                return usage(arg + " needs a whole number, not " + value);
            (arg == "--max-connections" ? o.maxConnections : o.maxPerAddress) = n;
        } else if (arg == "--hello-timeout") {
            size_t used = 0;
            double s = 0;
            try {
                s = std::stod(value, &used);
            } catch (...) {
                used = 0;
            }
            // Written as !(s > 0) so that "nan", which stod accepts, is refused too; "inf" fails
            // the upper bound of an hour. Fractions such as 2.5 are fine.
            if (used != value.size() || !(s > 0) || s > 3600) return usage("--hello-timeout needs seconds, not " + value);
            o.helloSeconds = s;
        } else if (arg == "--tls-key") {
            o.tlsKey = value;
        } else {
            // Only --rules is left here, thanks to the name check above; an option listed there
            // without a branch of its own would end up as the rules file.
            o.rulesFile = value;
        }
    }
    if (!haveData) return usage("--data DIR is required");
    // Writing to a socket whose peer has gone raises SIGPIPE, which by default ends the process;
    // ignored, the write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Each connection holds a descriptor: take what the system allows.
    rlimit files{};
    // A process may raise its soft limit up to the hard one without privileges. If either call
    // fails, the start goes on with the limit it had.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
#ifdef GM_TEST_SERVER
    // Only the test suite's build of this program (tests/CMakeLists.txt) has this switch:
    // new password hashes at the cheapest cost, as in the tests' servers in process.
    if (const char* cheap = std::getenv("GRAVENMOOR_TEST_CHEAP_HASHES"); cheap && std::string(cheap) == "1")
        o.auth.minimalCost = true;
#endif
    std::string error;
    auto server = gm::Server::create(o, &error);
    if (!server) {
        std::cerr << "gravenmoor-server: " << error << "\n";
        return 1;
    }
    std::cout << "listening on " << o.listen.substr(0, o.listen.rfind(':')) << ":" << server->port() << std::endl;
    server->run();
    return 0;
}

#pragma once
// gravenmoor-server as a separate process on a loopback port, for tests that kill it or
// run game processes against it: the tests' build of it, which hashes passwords cheaply.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testpaths.h"

namespace gm::test {

class ServerProcess {
public:
    // Starts the server on `dir`; `port` 0 lets it pick one; `extra` options follow (such
    // as --store URL). False when it did not come up.
    bool start(const std::filesystem::path& dir, uint16_t port = 0, const std::vector<std::string>& extra = {}) {
        // Close-on-exec: a program started meanwhile on another thread does not hold it open.
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return false;
        const std::string bin = binDir() + "/gm_test_server";
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        const std::string log = (dir.parent_path() / (dir.filename().string() + ".log")).string();
        std::vector<const char*> argv{bin.c_str(), "--data", dir.c_str(), "--listen", listen.c_str()};
        for (const auto& e : extra) argv.push_back(e.c_str());
        argv.push_back(nullptr);
        if (openFiles_ > 0) {
            pid_ = fork();
            if (pid_ == 0) {
                dup2(out[1], 1);
                rlimit files{static_cast<rlim_t>(openFiles_), static_cast<rlim_t>(openFiles_)};
                setrlimit(RLIMIT_NOFILE, &files);
                freopen(log.c_str(), "a", stderr);
                execv(bin.c_str(), const_cast<char* const*>(argv.data()));
                _exit(127);
            }
        } else {
            // Spawned rather than forked: a fork of a large test process costs it a fault
            // on each page it writes afterwards.
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_adddup2(&fa, out[1], 1);
            posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
            if (posix_spawn(&pid_, bin.c_str(), &fa, nullptr, const_cast<char* const*>(argv.data()), environ) != 0)
                pid_ = -1;
            posix_spawn_file_actions_destroy(&fa);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return false;
        }
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        const bool got = f && fgets(line, sizeof line, f);
        if (f) fclose(f);
        const std::string text = got ? line : "";
        const size_t colon = text.rfind(':');
        if (text.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
            stop(SIGKILL);
            return false;
        }
        port_ = static_cast<uint16_t>(std::stoi(text.substr(colon + 1)));
        return true;
    }
    // Sends `sig` and waits for the process; its exit status (or -signal).
    int stop(int sig = SIGTERM) {
        if (pid_ <= 0) return 0;
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    ~ServerProcess() { stop(SIGKILL); }
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Before start: the open-file limit of the process, soft and hard.
    void limitOpenFiles(int n) { openFiles_ = n; }
    // Where start() sends the server's log for `dir`.
    static std::filesystem::path logOf(const std::filesystem::path& dir) {
        return dir.parent_path() / (dir.filename().string() + ".log");
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    int openFiles_ = 0;
};

}  // namespace gm::test

#include "programrun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>

extern char** environ;

namespace gm::test {

namespace {

std::string_view nameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// This process's environment with `extra` set over it (or, for a bare name, taken out).
std::vector<std::string> environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& x : extra) replaced = replaced || nameOf(x) == nameOf(*e);
        if (!replaced) env.emplace_back(*e);
    }
    for (const auto& x : extra)
        if (x.find('=') != std::string::npos) env.push_back(x);
    return env;
}

std::vector<char*> pointers(const std::vector<std::string>& v) {
    std::vector<char*> p;
    for (const auto& s : v) p.push_back(const_cast<char*>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

// Spawned rather than forked: a test process is large, and a copy of it for each run
// costs more than many of the runs.
int run(const Program& p, int pipeOut) {
    if (p.argv.empty()) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string out = p.out.empty() ? "/dev/null" : p.out.string();
    if (pipeOut >= 0) {
        posix_spawn_file_actions_adddup2(&fa, pipeOut, 1);
        posix_spawn_file_actions_adddup2(&fa, pipeOut, 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (p.err.empty())
            posix_spawn_file_actions_adddup2(&fa, 1, 2);
        else
            posix_spawn_file_actions_addopen(&fa, 2, p.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    const std::vector<std::string> env = environment(p.env);
    std::vector<char*> argv = pointers(p.argv), envp = pointers(env);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

int statusOf(pid_t pid) {
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProgram(const Program& p) { return statusOf(run(p, -1)); }

int runProgram(const Program& p, std::string& text) {
    text.clear();
    if (!p.out.empty()) {
        const int status = runProgram(p);
        std::ifstream in(p.out, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        return status;
    }
    // Close-on-exec, so that a program started meanwhile on another thread does not keep
    // the pipe open.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = run(p, fds[1]);
    close(fds[1]);
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    return statusOf(pid);
}

}  // namespace gm::test

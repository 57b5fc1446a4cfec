#pragma once
// Context switches of this process's threads but the calling one (the benchmark's own
// polling thread): the wake-ups that the server's and the clients' threads take, summed
// over /proc/self/task.
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gm {

inline double otherThreadSwitches() {
    const std::string self = std::to_string(static_cast<long>(syscall(SYS_gettid)));
    double sum = 0;
    std::error_code ec;
    for (const auto& t : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        if (t.path().filename() == self) continue;
        std::ifstream in(t.path() / "status");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                sum += std::stod(line.substr(line.find(':') + 1));
    }
    return sum;
}

}  // namespace gm

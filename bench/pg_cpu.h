#pragma once
// The CPU time that PostgreSQL's backends of the server's writer connections spend: what
// bounds the write rate once those connections are kept busy, and far steadier on a shared
// machine than the rate itself.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "server/pg_conn.h"

namespace gm {

// CPU time (user and system) of a process so far, in microseconds; 0 once it has gone.
inline double cpuMicros(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');   // the command name may hold spaces
    if (end == std::string::npos) return 0;
    std::istringstream rest(text.substr(end + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3 to 13, then utime and stime.
    for (int i = 3; i <= 13; ++i) rest >> field;
    rest >> utime >> stime;
    return (utime + stime) * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The processes of the server processes' PostgreSQL writer connections to database `url`.
inline std::vector<int> writerPids(const std::string& url) {
    std::string err;
    std::vector<int> pids;
    auto c = PgConn::connect(url, "gm_bench", &err);
    if (!c) return pids;
    PgResult r = c->exec("SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                         "application_name = 'gravenmoor-server writer'");
    for (int i = 0; r.ok() && i < r.rows(); ++i) pids.push_back(static_cast<int>(r.integer(i, 0)));
    return pids;
}

inline double cpuMicros(const std::vector<int>& pids) {
    double sum = 0;
    for (int p : pids) sum += cpuMicros(p);
    return sum;
}

}  // namespace gm

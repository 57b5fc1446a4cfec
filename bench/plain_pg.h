#pragma once
// The floor the server's PostgreSQL writes are measured against: a plain libpq loop that
// commits the rows of some clients' writes in flight straight to a leaf table laid out as
// the server's, one prepared multi-row upsert a transaction, synchronous commits.
#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gm {

class PlainPg {
public:
    // `path(c, k)`: client c's k-th write. Each transaction holds the next `inFlight` writes
    // of each of clients [first, first + clients), client by client.
    using PathFn = std::function<std::string(int, int64_t)>;
    PlainPg(const std::string& url, int first, int clients, int inFlight, PathFn path)
        : first_(first), inFlight_(inFlight), issued_(static_cast<size_t>(clients), 0), path_(std::move(path)) {
        c_ = PQconnectdb(url.c_str());
        if (PQstatus(c_) != CONNECTION_OK) return;
        // Every connection of the loop shares the table; the first one makes it.
        PQclear(PQexec(c_, "CREATE TABLE IF NOT EXISTS leaves(path text COLLATE \"C\" PRIMARY KEY, value text NOT NULL, "
                           "rev bigint NOT NULL)"));
        PGresult* p = PQprepare(c_, "up",
                                "INSERT INTO leaves(path, value, rev) SELECT p, v, $3 FROM unnest($1::text[], "
                                "$2::text[]) AS t(p, v) ON CONFLICT (path) DO UPDATE SET value = excluded.value, "
                                "rev = excluded.rev",
                                3, nullptr);
        ok_ = PQresultStatus(p) == PGRES_COMMAND_OK;
        PQclear(p);
    }
    ~PlainPg() { PQfinish(c_); }
    PlainPg(const PlainPg&) = delete;
    PlainPg& operator=(const PlainPg&) = delete;

    bool ok() const { return ok_; }
    int backendPid() const { return PQbackendPID(c_); }
    int64_t batch() const { return static_cast<int64_t>(issued_.size()) * inFlight_; }

    // Commits one batch; the writes it holds, 0 when it failed.
    int64_t commit() {
        // One transaction holds one write of a path: later ones of the batch win.
        std::vector<std::string> paths, values;
        std::unordered_map<std::string, size_t> at;
        for (size_t i = 0; i < issued_.size(); ++i)
            for (int j = 0; j < inFlight_; ++j) {
                const int64_t k = issued_[i]++;
                std::string p = path_(first_ + static_cast<int>(i), k), v = std::to_string(k);
                if (auto it = at.find(p); it != at.end()) {
                    values[it->second] = std::move(v);
                    continue;
                }
                at.emplace(p, paths.size());
                paths.push_back(std::move(p));
                values.push_back(std::move(v));
            }
        const std::string a = array(paths), v = array(values), r = std::to_string(++tx_);
        const char* params[3] = {a.c_str(), v.c_str(), r.c_str()};
        PQclear(PQexec(c_, "BEGIN"));
        PGresult* res = PQexecPrepared(c_, "up", 3, params, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        PQclear(res);
        PGresult* done = PQexec(c_, "COMMIT");
        const bool committed = ok && PQresultStatus(done) == PGRES_COMMAND_OK;
        PQclear(done);
        return committed ? batch() : 0;
    }

private:
    // Literal arrays: every path and value here is plain digits, letters and slashes.
    static std::string array(const std::vector<std::string>& items) {
        std::string a = "{";
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) a += ',';
            a += items[i];
        }
        return a + "}";
    }

    PGconn* c_ = nullptr;
    bool ok_ = false;
    int first_, inFlight_;
    std::vector<int64_t> issued_;
    PathFn path_;
    int64_t tx_ = 0;
};

}  // namespace gm

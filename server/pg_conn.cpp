#include "server/pg_conn.h"

namespace gm {

namespace {

// libpq's messages end with a newline; a log line should not.
std::string trimmed(const char* m) {
    std::string s = m ? m : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

std::string PgResult::error() const { return r_ ? trimmed(PQresultErrorMessage(r_.get())) : "no result"; }

bool isPgUrl(const std::string& store) {
    return store.rfind("postgresql://", 0) == 0 || store.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PgConn> PgConn::connect(const std::string& conninfo, const std::string& app, std::string* error) {
    const char* keys[] = {"dbname", "application_name", "connect_timeout", nullptr};
    const char* values[] = {conninfo.c_str(), app.c_str(), "10", nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 1);
    if (!c) {
        if (error) *error = "cannot connect to PostgreSQL: out of memory";
        return nullptr;
    }
    if (PQstatus(c) != CONNECTION_OK) {
        // The message names host and port, never the password of the URL.
        if (error) *error = "cannot connect to PostgreSQL: " + trimmed(PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    std::unique_ptr<PgConn> p(new PgConn(c));
    // Notices (such as "relation already exists, skipping") are not for the log.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return p;
}

PgConn::~PgConn() { PQfinish(c_); }

std::string PgConn::error() const { return trimmed(PQerrorMessage(c_)); }

PgResult PgConn::exec(const char* sql, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p.c_str());
        lengths.push_back(static_cast<int>(p.size()));
    }
    return PgResult(PQexecParams(c_, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                                 nullptr, 0));
}

bool PgConn::run(const char* sql, const std::vector<std::string>& params, std::string* error) {
    PgResult r = exec(sql, params);
    if (r.ok()) return true;
    if (error) *error = r.error();
    return false;
}

}  // namespace gm

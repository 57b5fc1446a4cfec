// The operator tool talks to PostgreSQL only with --store. The client library and the many
// libraries it loads (Kerberos, LDAP, TLS) took most of each start of the tool, so the
// functions the tool calls are defined here and open the library at their first call; the
// tool is linked as needed, which then leaves the library off its start.
#include <libpq-fe.h>

#include "app/main/ondemand.h"

namespace {

constexpr const char* kWhat = "the PostgreSQL client library";

void* library() {
    static void* const handle = gm::ondemand::open("libpq.so.5", kWhat);
    return handle;
}

}  // namespace

// Each call goes to the library's function of the same name, looked up once.
#define GM_PQ(ret, name, params, args)                                                            \
    extern "C" ret name params {                                                                  \
        static auto* const real = gm::ondemand::resolve<decltype(name)>(library(), #name, kWhat); \
        return real args;                                                                         \
    }

GM_PQ(void, PQclear, (PGresult * res), (res))
GM_PQ(PGconn*, PQconnectdbParams, (const char* const* keywords, const char* const* values, int expand_dbname),
      (keywords, values, expand_dbname))
GM_PQ(void, PQconninfoFree, (PQconninfoOption * connOptions), (connOptions))
GM_PQ(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg))
GM_PQ(int, PQconsumeInput, (PGconn * conn), (conn))
GM_PQ(int, PQenterPipelineMode, (PGconn * conn), (conn))
GM_PQ(char*, PQerrorMessage, (const PGconn* conn), (conn))
GM_PQ(PGresult*, PQexecParams,
      (PGconn * conn, const char* command, int nParams, const Oid* paramTypes, const char* const* paramValues,
       const int* paramLengths, const int* paramFormats, int resultFormat),
      (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
GM_PQ(PGresult*, PQexecPrepared,
      (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths,
       const int* paramFormats, int resultFormat),
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
GM_PQ(int, PQexitPipelineMode, (PGconn * conn), (conn))
GM_PQ(void, PQfinish, (PGconn * conn), (conn))
GM_PQ(void, PQfreemem, (void* ptr), (ptr))
GM_PQ(PGresult*, PQgetResult, (PGconn * conn), (conn))
GM_PQ(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
GM_PQ(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
GM_PQ(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
GM_PQ(int, PQisBusy, (PGconn * conn), (conn))
GM_PQ(PGnotify*, PQnotifies, (PGconn * conn), (conn))
GM_PQ(int, PQntuples, (const PGresult* res), (res))
GM_PQ(PGpipelineStatus, PQpipelineStatus, (const PGconn* conn), (conn))
GM_PQ(int, PQpipelineSync, (PGconn * conn), (conn))
GM_PQ(PGresult*, PQprepare, (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
      (conn, stmtName, query, nParams, paramTypes))
GM_PQ(char*, PQresultErrorMessage, (const PGresult* res), (res))
GM_PQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
GM_PQ(int, PQsendPrepare,
      (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
      (conn, stmtName, query, nParams, paramTypes))
GM_PQ(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
GM_PQ(int, PQsendQueryPrepared,
      (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues, const int* paramLengths,
       const int* paramFormats, int resultFormat),
      (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
GM_PQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg))
GM_PQ(int, PQsocket, (const PGconn* conn), (conn))
GM_PQ(ConnStatusType, PQstatus, (const PGconn* conn), (conn))

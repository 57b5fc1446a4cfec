#pragma once
// The wire protocol between the game (or the operator tool) and gravenmoor-server: one JSON
// object per WebSocket message. platform/protocol.md describes it; this is the one place
// that reads and checks messages, for both ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db.h"

namespace gm::wire {

constexpr int kVersion = 1;
constexpr size_t kMaxMessage = 1 << 20;          // bytes of one message
constexpr size_t kMaxValueDepth = 32;            // levels of a value with its path's segments
constexpr size_t kMaxMessageDepth = kMaxValueDepth + 3;   // the envelope of an update adds 3
constexpr size_t kMaxListeners = 1000;           // per connection
constexpr size_t kMaxInFlight = 256;             // requests per connection not answered yet
constexpr size_t kMaxTextField = 4096;           // e-mails, passwords, tokens, keys

// Error codes of answers and events.
namespace code {
inline constexpr const char* kMalformed = "malformed";
inline constexpr const char* kTooLarge = "too-large";
inline constexpr const char* kTooDeep = "too-deep";
inline constexpr const char* kUnknownOp = "unknown-op";
inline constexpr const char* kBadPath = "bad-path";
inline constexpr const char* kBadValue = "bad-value";
inline constexpr const char* kBadQuery = "bad-query";
inline constexpr const char* kHandshake = "handshake";
inline constexpr const char* kDenied = "denied";
inline constexpr const char* kTooManyListeners = "too-many-listeners";
inline constexpr const char* kTooManyRequests = "too-many-requests";
inline constexpr const char* kFailed = "failed";
inline constexpr const char* kUnfinished = "unfinished";
inline constexpr const char* kAuth = "auth";
inline constexpr const char* kLocked = "locked";
inline constexpr const char* kBusy = "busy";
}  // namespace code

struct Error {
    std::string code;
    std::string message;
};

// One checked request from a client.
struct Request {
    std::optional<int64_t> id;     // absent when the message had no readable id
    std::string op;
    std::vector<std::string> path;
    std::optional<QuerySpec> query;
    Json value, expect;            // normalised
    std::vector<DbWrite> writes;   // update: absolute, normalised, none overlapping
    uint64_t listener = 0;
    int version = 0;
    std::string email, password, token, key, tx;
    std::string current, device;   // the account's current password; the device token
};

// Reads and checks one message; on an error `req.id` holds the message's id when it had one.
std::optional<Error> parseRequest(std::string_view text, Request& req);

// The messages a client sends.
Json requestJson(int64_t id, const std::string& op);
Json queryJson(const QuerySpec& q);
std::optional<std::string> queryFromJson(const Json& j, QuerySpec& out);

// The messages a server sends.
Json answerOk(int64_t id);
Json answerError(const std::optional<int64_t>& id, const Error& e);
Json eventJson(uint64_t listener, const DbResult& r, const Snapshot& s);
std::string dump(const Json& message);   // compact; invalid UTF-8 replaced, never throws

// What a client makes of a server's message.
struct ServerMessage {
    enum class Kind { Answer, Event, Bad } kind = Kind::Bad;
    int64_t re = -1;                // Answer: the request's id (-1: none)
    uint64_t event = 0;             // Event: the listener
    bool ok = false;
    Error error;                    // when !ok
    Json body;                      // the whole message
};
ServerMessage parseServerMessage(std::string_view text);
// A snapshot's value and order carried by an answer or event.
Snapshot snapshotFrom(const Json& body, const std::string& key);

}  // namespace gm::wire

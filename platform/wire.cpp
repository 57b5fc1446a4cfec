/*
 * Turns protocol text into checked structures and back, for both ends of a connection.
 * parseRequest() reads the id, then parseOp() takes the fields its operation needs through small
 * field readers; these return an Error or nothing, and the first Error ends the parse. queryJson()
 * and queryFromJson() mirror each other for queries. Answers and events are built as JSON, written
 * by dump() and read back by parseServerMessage(), whose body snapshotFrom() makes into a
 * Snapshot. Nothing is kept between calls.
 */
#include "platform/wire.h"

#include <algorithm>

#include "platform/db_values.h"
#include "platform/json_text.h"

namespace gm::wire {

namespace {

constexpr int64_t kMaxId = int64_t(1) << 53;   // exact in every JSON reader

// Shows at most 40 bytes of the text as a JSON string, with the dots put inside the closing quote:
// 45 letters give a quote, 40 letters, three dots and a quote. The cut may split a UTF-8
// character, which the replace handler turns into a replacement mark where dump would otherwise
// throw.
std::string quote(std::string_view s) {
    std::string out = Json(std::string(s.substr(0, 40))).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 40) out.insert(out.size() - 1, "...");
    return out;
}

Error err(const char* code, std::string message) { return Error{code, std::move(message)}; }

// Values and queries: depth errors get their own code.
Error valueError(const std::string& why) {
    // The code is picked by the word "deeper" in the message, so rewording that message where it
    // is made would turn a depth error into a bad value. pathField() and parseRequest() depend on
    // such wording too.
    return err(why.find("deeper") != std::string::npos ? code::kTooDeep : code::kBadValue, why);
}

// With required false only a missing field is excused; one that is present must still be a text
// within the limit. A missing optional field leaves out as it was.
std::optional<Error> textField(const Json& m, const char* name, std::string& out, bool required = true) {
    auto it = m.find(name);
    if (it == m.end()) {
        if (!required) return std::nullopt;
        return err(code::kMalformed, std::string("the message lacks \"") + name + "\"");
    }
    if (!it->is_string()) return err(code::kMalformed, std::string("\"") + name + "\" must be a text");
    out = it->get<std::string>();
    if (out.size() > kMaxTextField)
        return err(code::kMalformed, std::string("\"") + name + "\" is longer than " + std::to_string(kMaxTextField) +
                                         " bytes");
    return std::nullopt;
}

std::optional<Error> pathField(const Json& m, const char* name, std::vector<std::string>& out) {
    auto it = m.find(name);
    if (it == m.end()) return err(code::kMalformed, std::string("the message lacks \"") + name + "\"");
    if (!it->is_string()) return err(code::kMalformed, std::string("\"") + name + "\" must be a text");
    if (auto e = splitPath(it->get_ref<const std::string&>(), out)) {
        const bool deep = e->find("deeper") != std::string::npos;
        return err(deep ? code::kTooDeep : code::kBadPath, *e);
    }
    return std::nullopt;
}

std::optional<Error> countField(const Json& m, const char* name, int64_t lo, int64_t hi, int64_t& out) {
    auto it = m.find(name);
    if (it == m.end()) return err(code::kMalformed, std::string("the message lacks \"") + name + "\"");
    // An unsigned number above 2^63-1 turns negative in get<int64_t>(), so it fails the lower
    // bound, which is 0 or 1 for every caller.
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
        return err(code::kMalformed, std::string("\"") + name + "\" must be a whole number from " +
                                         std::to_string(lo) + " to " + std::to_string(hi));
    out = it->get<int64_t>();
    return std::nullopt;
}

// Takes the value out of the message, which is not read again.
std::optional<Error> valueField(Json& m, const char* name, size_t pathDepth, Json& out) {
    auto it = m.find(name);
    if (it == m.end()) return err(code::kMalformed, std::string("the message lacks \"") + name + "\"");
    out = std::move(*it);
    // The path uses up part of the allowed depth: under a path of 3 segments a value may nest
    // kDbMaxDepth - 3 levels. The min keeps the unsigned subtraction from wrapping when the path
    // is longer than the limit.
    if (auto e = normaliseValue(out, kDbMaxDepth - std::min(pathDepth, kDbMaxDepth))) return valueError(*e);
    return std::nullopt;
}

// A missing or null query means none was asked. req.query is set only after both the shape and
// checkQuery() pass, so a refused query never reaches the request.
std::optional<Error> queryField(const Json& m, Request& req) {
    auto it = m.find("query");
    if (it == m.end() || it->is_null()) return std::nullopt;
    QuerySpec q;
    if (auto e = queryFromJson(*it, q)) return err(code::kBadQuery, *e);
    std::vector<std::string> child;
    if (auto e = checkQuery(q, child)) return err(code::kBadQuery, *e);
    req.query = std::move(q);
    return std::nullopt;
}

// A missing bound is no error and leaves out unset. The value may be any JSON, null included, as
// only its presence is tested; the key is optional.
std::optional<Error> boundFromJson(const Json& j, const char* name, std::optional<Bound>& out) {
    auto it = j.find(name);
    if (it == j.end()) return std::nullopt;
    if (!it->is_object() || !it->contains("value"))
        return err(code::kBadQuery, std::string("the bound \"") + name + "\" must be an object with \"value\"");
    Bound b;
    b.value = (*it)["value"];
    if (auto k = it->find("key"); k != it->end()) {
        if (!k->is_string()) return err(code::kBadQuery, std::string("the key of \"") + name + "\" must be a text");
        b.key = k->get<std::string>();
    }
    out = std::move(b);
    return std::nullopt;
}

// Reads just the fields that belong to the operation, so extra fields in the message are ignored.
// On an error req may be partly filled and must not be carried out.
std::optional<Error> parseOp(Json& m, Request& req) {
    const std::string& op = req.op;
    if (op == "hello") {
        int64_t v = 0;
        // The upper bound makes the cast to int below lossless.
        if (auto e = countField(m, "version", 0, INT32_MAX, v)) return e;
        req.version = static_cast<int>(v);
        return std::nullopt;
    }
    if (op == "ping" || op == "signOut") return std::nullopt;
    if (op == "get" || op == "listen") {
        if (auto e = pathField(m, "path", req.path)) return e;
        if (auto e = queryField(m, req)) return e;
        if (op == "listen") {
            int64_t l = 0;
            if (auto e = countField(m, "listener", 1, kMaxId, l)) return e;
            req.listener = static_cast<uint64_t>(l);
        }
        return std::nullopt;
    }
    if (op == "unlisten") {
        int64_t l = 0;
        if (auto e = countField(m, "listener", 1, kMaxId, l)) return e;
        req.listener = static_cast<uint64_t>(l);
        return std::nullopt;
    }
    if (op == "set" || op == "cas") {
        if (auto e = pathField(m, "path", req.path)) return e;
        if (auto e = valueField(m, "value", req.path.size(), req.value)) return e;
        if (op == "cas") {
            if (auto e = valueField(m, "expect", req.path.size(), req.expect)) return e;
            if (auto e = textField(m, "tx", req.tx, false)) return e;
            // A tighter limit than the general one in textField(); a missing tx stays empty and
            // passes.
            if (req.tx.size() > 64) return err(code::kMalformed, "\"tx\" is longer than 64 bytes");
        }
        return std::nullopt;
    }
    if (op == "update") {
        auto it = m.find("writes");
        if (it == m.end() || !it->is_array()) return err(code::kMalformed, "\"writes\" must be a list");
        for (Json& w : *it) {
            if (!w.is_object()) return err(code::kMalformed, "each write must be an object with \"path\" and \"value\"");
            DbWrite one;
            if (auto e = pathField(w, "path", one.path)) return e;
            if (one.path.empty()) return err(code::kBadPath, "an update cannot write the root");
            if (auto e = valueField(w, "value", one.path.size(), one.value)) return e;
            req.writes.push_back(std::move(one));
        }
        // Indices are sorted instead of the writes, so req.writes keeps the order in which they
        // were sent.
        std::vector<size_t> order(req.writes.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Paths compare segment by segment, not as joined text. As text, a-b would sort between a
        // and a/c and hide that overlap; by segments the order is a, a/c, a-b.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return req.writes[a].path < req.writes[b].path; });
        for (size_t i = 1; i < order.size(); ++i) {
            const auto& a = req.writes[order[i - 1]].path;
            const auto& b = req.writes[order[i]].path;
            // Overlap means equal paths or one being the start of the other. In this order
            // everything below a path follows it directly, so comparing neighbours is enough: with
            // a, a/b and a/c the first pair already shows it.
            if (a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin()))
                return err(code::kBadPath, "update entries " + quote(joinPath(a)) + " and " + quote(joinPath(b)) +
                                               " overlap");
        }
        return std::nullopt;
    }
    if (op == "createAccount" || op == "signIn") {
        if (auto e = textField(m, "email", req.email)) return e;
        if (auto e = textField(m, "device", req.device, false)) return e;
        return textField(m, "password", req.password);
    }
    if (op == "changeEmail") {
        if (auto e = textField(m, "current", req.current)) return e;
        return textField(m, "email", req.email);
    }
    if (op == "changePassword") {
        if (auto e = textField(m, "current", req.current)) return e;
        return textField(m, "password", req.password);
    }
    if (op == "resume") return textField(m, "token", req.token);
    if (op == "operator") return textField(m, "key", req.key);
    return err(code::kUnknownOp, "unknown operation " + quote(op));
}

}  // namespace

// The size is tested before any parsing, and the id is read before the operation, so that later
// errors leave req.id set for the answer. req is reset first, so nothing of an earlier request
// remains.
std::optional<Error> parseRequest(std::string_view text, Request& req) {
    req = Request{};
    if (text.size() > kMaxMessage)
        return err(code::kTooLarge, "the message is larger than " + std::to_string(kMaxMessage) + " bytes");
    Json m;
    bool wide = false;
    std::optional<std::string> wideError;
    if (auto e = readJsonText(text, kMaxMessageDepth, m, &wide); e && wide) {
        // This kind of error still leaves a message in m, so it is held back until the id has been
        // read.
        wideError = std::move(e);   // answered below, naming the request
    } else if (e) {
        if (e->find("nested deeper") != std::string::npos)
            return err(code::kTooDeep, "the message nests deeper than " + std::to_string(kMaxMessageDepth) + " levels");
        return err(code::kMalformed, "the message is not JSON: " + *e);
    }
    if (!m.is_object()) return err(code::kMalformed, "a message must be a JSON object");
    if (auto it = m.find("id"); it != m.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > kMaxId)
            return err(code::kMalformed, "\"id\" must be a whole number from 0 to 2^53");
        req.id = it->get<int64_t>();
    } else {
        return err(code::kMalformed, "the message lacks \"id\"");
    }
    // Comes before the operation is looked at, so this error wins over an unknown or badly formed
    // operation.
    if (wideError) return err(code::kBadValue, *wideError);
    if (auto e = textField(m, "op", req.op)) return e;
    return parseOp(m, req);
}

Json requestJson(int64_t id, const std::string& op) { return Json{{"id", id}, {"op", op}}; }

// Unset limits and bounds are left out instead of written as null, since queryFromJson() takes a
// present field as given. Ordering by child score with limitLast 10 gives order "child", child
// "score" and limitLast 10.
Json queryJson(const QuerySpec& q) {
    Json j = Json::object();
    j["order"] = q.order == QuerySpec::Order::Key ? "key" : q.order == QuerySpec::Order::Child ? "child" : "value";
    if (q.order == QuerySpec::Order::Child) j["child"] = q.child;
    if (q.limitFirst) j["limitFirst"] = *q.limitFirst;
    if (q.limitLast) j["limitLast"] = *q.limitLast;
    auto bound = [&](const char* name, const std::optional<Bound>& b) {
        if (!b) return;
        Json x{{"value", b->value}};
        if (b->key) x["key"] = *b->key;
        j[name] = std::move(x);
    };
    bound("start", q.start);
    bound("end", q.end);
    bound("equal", q.equal);
    return j;
}

std::optional<std::string> queryFromJson(const Json& j, QuerySpec& q) {
    if (!j.is_object()) return std::string("a query must be an object");
    q = QuerySpec{};
    auto order = j.find("order");
    if (order == j.end() || !order->is_string()) return std::string("a query needs \"order\": key, child or value");
    const std::string& o = order->get_ref<const std::string&>();
    if (o == "key") q.order = QuerySpec::Order::Key;
    else if (o == "value") q.order = QuerySpec::Order::Value;
    else if (o == "child") {
        q.order = QuerySpec::Order::Child;
        auto c = j.find("child");
        if (c == j.end() || !c->is_string()) return std::string("a query ordered by child needs \"child\"");
        q.child = c->get<std::string>();
    } else {
        return "unknown query order " + quote(o);
    }
    for (const char* name : {"limitFirst", "limitLast"}) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
            return std::string("\"") + name + "\" must be a whole number";
        (std::string_view(name) == "limitFirst" ? q.limitFirst : q.limitLast) = static_cast<int>(it->get<int64_t>());
    }
    // Each name is paired with the place in q it fills. Only the message of an error is passed on,
    // because queryField() adds the bad-query code itself.
    for (auto [name, b] : {std::pair{"start", &q.start}, std::pair{"end", &q.end}, std::pair{"equal", &q.equal}})
        if (auto e = boundFromJson(j, name, *b)) return e->message;
    return std::nullopt;
}

Json answerOk(int64_t id) { return Json{{"re", id}, {"ok", true}}; }

Json answerError(const std::optional<int64_t>& id, const Error& e) {
    Json j{{"ok", false}, {"code", e.code}, {"error", e.message}};
    // Without an id, as when the request could not be read that far, "re" is written as null;
    // parseServerMessage() accepts that as an answer to no particular request.
    j["re"] = id ? Json(*id) : Json();
    return j;
}

// A result that did not complete is sent as an error, with one code for a failure and another for
// anything else unfinished. It borrows answerError() but swaps "re" for "event", so the receiver
// can match it to a listener.
Json eventJson(uint64_t listener, const DbResult& r, const Snapshot& s) {
    if (!r.completed()) {
        Error e{r.failed() ? code::kFailed : code::kUnfinished, r.reason};
        Json j = answerError(std::nullopt, e);
        j.erase("re");
        j["event"] = listener;
        return j;
    }
    return Json{{"event", listener}, {"ok", true}, {"value", s.value()}};
}

// Invalid UTF-8 in a text is replaced, where the default handler would throw and the message would
// be lost.
std::string dump(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

// kind and body are filled in only as the message proves well formed, so each early return hands
// back a message with its default kind. ok and error may already be set by then, so a caller must
// look at kind first.
ServerMessage parseServerMessage(std::string_view text) {
    ServerMessage out;
    Json m;
    if (text.size() > 64 * kMaxMessage || readJsonText(text, kMaxMessageDepth + 1, m) || !m.is_object()) return out;
    auto ok = m.find("ok");
    if (ok == m.end() || !ok->is_boolean()) return out;
    out.ok = ok->get<bool>();
    if (!out.ok) {
        if (auto c = m.find("code"); c != m.end() && c->is_string()) out.error.code = c->get<std::string>();
        if (auto c = m.find("error"); c != m.end() && c->is_string()) out.error.message = c->get<std::string>();
    }
    if (auto ev = m.find("event"); ev != m.end()) {
        if (!ev->is_number_unsigned()) return out;
        out.kind = ServerMessage::Kind::Event;
        out.event = ev->get<uint64_t>();
    } else if (auto re = m.find("re"); re != m.end()) {
        // A null "re" still makes an answer, with out.re left unset; any other type that is not a
        // whole number is refused.
        if (re->is_number_integer()) out.re = re->get<int64_t>();
        else if (!re->is_null()) return out;
        out.kind = ServerMessage::Kind::Answer;
    } else {
        return out;
    }
    out.body = std::move(m);
    return out;
}

// A missing value gives a null one. When the body has an "order" list, its keys go to the Snapshot
// beside the value: a value with a and b and the order b, a passes on b, a. Without the list the
// Snapshot gets the value alone.
Snapshot snapshotFrom(const Json& body, const std::string& key) {
    Json value;
    if (auto v = body.find("value"); v != body.end()) value = *v;
    auto order = body.find("order");
    if (order == body.end() || !order->is_array()) return Snapshot(key, std::move(value));
    std::vector<std::string> keys;
    for (const Json& k : *order)
        if (k.is_string()) keys.push_back(k.get<std::string>());
    return Snapshot(key, std::move(value), std::move(keys));
}

}  // namespace gm::wire

/*
 * Holds client writes as an ordered list of entries and lays them over a backend value when a path
 * is read. add() appends an entry, fold() merges a later accepted write into the waiting ones, and
 * takeBack() removes an entry by id. view() and fold() rest on pathCovers() to tell ancestor from
 * descendant before they read or write below a node.
 */
#include "platform/db_local.h"

#include <algorithm>

namespace gm {

bool pathCovers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
}

Json valueBelow(const Json& value, const std::vector<std::string>& rel, size_t from) {
    const Json* v = &value;
    for (size_t i = from; i < rel.size(); ++i) {
        if (!v->is_object()) return Json();
        auto it = v->find(rel[i]);
        if (it == v->end()) return Json();
        v = &*it;
    }
    return *v;
}

void putBelow(Json& value, const std::vector<std::string>& rel, size_t from, const Json& x) {
    if (from == rel.size()) {
        value = x;
        return;
    }
    if (!value.is_object()) {
        if (x.is_null()) return;   // nothing there to remove
        value = Json::object();
    }
    Json& kid = value[rel[from]];
    putBelow(kid, rel, from + 1, x);
    // The lookup above creates a null child when the key is absent, so a removal must erase it
    // again. Removing a/b from {"a":{"b":1}} empties a, which turns null and is erased, leaving
    // the root null.
    if (kid.is_null()) value.erase(rel[from]);
    if (value.empty()) value = nullptr;
}

LocalWrites::Id LocalWrites::add(std::vector<DbWrite> writes) {
    Entry e{next_++, std::move(writes), {}};
    for (const auto& w : e.writes) e.paths.push_back(w.path);
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

std::vector<std::vector<std::string>> LocalWrites::takeBack(Id id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return {};
    auto paths = std::move(it->paths);
    entries_.erase(it);
    return paths;
}

void LocalWrites::fold(const DbWrite& accepted) {
    for (auto& e : entries_) {
        // The entry stays even with no writes left, so takeBack() can still report its paths.
        std::erase_if(e.writes, [&](const DbWrite& w) { return pathCovers(accepted.path, w.path); });
        for (auto& w : e.writes)
            if (pathCovers(w.path, accepted.path)) putBelow(w.value, accepted.path, w.path.size(), accepted.value);
    }
}

Json LocalWrites::view(const std::vector<std::string>& path, Json base) const {
    for (const auto& e : entries_) {
        for (const auto& w : e.writes) {
            if (pathCovers(w.path, path)) base = valueBelow(w.value, path, w.path.size());
            else if (pathCovers(path, w.path)) putBelow(base, w.path, path.size(), w.value);
        }
    }
    return base;
}

}  // namespace gm

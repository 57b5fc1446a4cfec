/*
 * Keeps the account of which subtrees are held in memory and about how large they are; the tree
 * nodes themselves are not touched here. The entries are mirrored in byPath_, in the counts of
 * atDepth_ and, while unpinned, in lru_, with bytes_ as their sum, so add and remove change all of
 * these together. Growth is estimated per write until grew asks for a new measurement, and
 * overBudget hands its caller the paths that were taken out.
 */
#include "platform/db_resident.h"

#include <algorithm>

#include "platform/db_tree.h"
#include "platform/db_values.h"

namespace gm {

namespace {

// A node with its map entry, key and empty containers, as the tree allocates them.
constexpr size_t kNodeBytes = 240;

// Up to 15 characters are taken to fit inside the string object, which the node size already
// counts; 20 characters add 21 bytes with the terminator.
size_t textBytes(const std::string& s) { return s.size() > 15 ? s.size() + 1 : 0; }

}  // namespace

size_t valueBytes(const Json& v) {
    if (v.is_null()) return 0;
    if (!v.is_object()) return kNodeBytes + (v.is_string() ? textBytes(v.get_ref<const std::string&>()) : 0);
    size_t n = kNodeBytes;
    for (auto it = v.begin(); it != v.end(); ++it) n += textBytes(it.key()) + valueBytes(*it);
    return n;
}

size_t nodeBytes(const DbNode* node) {
    if (!node) return 0;
    size_t n = kNodeBytes + (node->leaf.is_string() ? textBytes(node->leaf.get_ref<const std::string&>()) : 0);
    for (const auto& [k, kid] : node->kids) n += textBytes(k.text) + nodeBytes(kid.get());
    for (const auto& [name, idx] : node->indexes) n += kNodeBytes * (idx->entries.size() + 1);
    return n;
}

std::vector<std::vector<std::string>> DbResidents::paths() const {
    std::vector<std::vector<std::string>> out;
    for (const auto& [j, e] : entries_) out.push_back(e.path);
    return out;
}

DbResidents::Entry* DbResidents::holder(const std::vector<std::string>& path) {
    if (byPath_.empty()) return nullptr;
    // Only the depths that hold subtrees are looked up: most hold none.
    const size_t deepest = std::min(path.size() + 1, atDepth_.size());
    // Room for the deepest joined path looked up: most fit the string itself, with no
    // allocation.
    size_t room = 0;
    for (size_t d = 1; d < deepest; ++d) room += path[d - 1].size() + 1;
    std::string p;
    p.reserve(room);
    for (size_t d = 0; d < deepest; ++d) {
        if (d > 0) {
            if (d > 1) p += '/';
            p += path[d - 1];
        }
        // A skipped depth has still extended p, because the deeper prefixes build on it.
        if (atDepth_[d] == 0) continue;
        if (auto it = byPath_.find(p); it != byPath_.end()) return it->second;
    }
    return nullptr;
}

bool DbResidents::covers(const std::vector<std::string>& path) const {
    if (path.empty()) return !entries_.empty();
    const std::string j = joinPath(path);
    if (entries_.count(j)) return true;
    // '0' is the character right after '/', so the keys from "a/b/" up to "a/b0" are those below
    // a/b. A sibling such as "a/b!" sorts before that range, which is why the exact path is looked
    // up separately.
    auto it = entries_.lower_bound(j + "/");
    return it != entries_.end() && it->first < j + "0";
}

void DbResidents::remove(std::map<std::string, Entry>::iterator it) {
    if (it->second.pins == 0) lru_.erase(it->second.lru);
    bytes_ -= it->second.bytes;
    --atDepth_[it->second.path.size()];
    // it->first is still needed here, so the map entry goes last.
    byPath_.erase(it->first);
    entries_.erase(it);
}

DbResidents::Entry& DbResidents::add(const std::vector<std::string>& path, size_t bytes) {
    const std::string j = joinPath(path);
    int pins = 0;
    if (path.empty()) {
        for (auto& [k, e] : entries_) pins += e.pins;
        while (!entries_.empty()) remove(entries_.begin());
    } else {
        if (auto it = entries_.find(j); it != entries_.end()) {
            pins += it->second.pins;
            remove(it);
        }
        for (auto it = entries_.lower_bound(j + "/"); it != entries_.end() && it->first < j + "0";) {
            pins += it->second.pins;
            // The iterator moves on before its entry is erased.
            remove(it++);
        }
    }
    Entry& e = entries_[j];
    // Map entries keep their address while others come and go, so this pointer holds until remove.
    byPath_[j] = &e;
    if (atDepth_.size() <= path.size()) atDepth_.resize(path.size() + 1, 0);
    ++atDepth_[path.size()];
    e.path = path;
    e.bytes = e.measured = bytes;
    e.pins = pins;
    bytes_ += bytes;
    if (pins == 0) {
        lru_.push_front(j);
        e.lru = lru_.begin();
    }
    return e;
}

void DbResidents::touch(Entry& e) {
    if (e.pins == 0) lru_.splice(lru_.begin(), lru_, e.lru);
}

void DbResidents::pin(Entry& e) {
    if (e.pins++ == 0) lru_.erase(e.lru);
}

void DbResidents::unpin(Entry& e) {
    // An unpin without a matching pin is ignored; the last one puts the entry back as most
    // recently used.
    if (e.pins <= 0 || --e.pins > 0) return;
    lru_.push_front(joinPath(e.path));
    e.lru = lru_.begin();
}

bool DbResidents::grew(Entry& e, size_t bytes) {
    e.bytes += bytes;
    bytes_ += bytes;
    // Measured at 1000 bytes, an entry asks again once past 6096; the constant keeps small ones
    // from asking at nearly each write.
    return e.bytes > 2 * e.measured + 4096;
}

void DbResidents::measure(Entry& e, size_t bytes) {
    bytes_ = bytes_ - e.bytes + bytes;
    e.bytes = e.measured = bytes;
}

std::vector<std::vector<std::string>> DbResidents::overBudget() {
    std::vector<std::vector<std::string>> out;
    // Pinned entries count in bytes_ but are not in lru_, so the total may stay above the budget.
    while (bytes_ > budget_ && !lru_.empty()) {
        auto it = entries_.find(lru_.back());
        out.push_back(it->second.path);
        remove(it);
    }
    return out;
}

}  // namespace gm

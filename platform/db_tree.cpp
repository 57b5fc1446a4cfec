/*
 * Holds the database as a tree of nodes in memory and answers reads, writes and ordered queries on
 * it. A node is either a leaf or has kids, and write keeps it so: it turns leaves on the way into
 * trees and removes nodes that end up empty. Query builds an index on a node the first time an
 * ordering by value or child is asked for; later writes below that node update it in place. write
 * also reports what it replaced, in terms of leaf, tree and leaf above.
 */
#include "platform/db_tree.h"

#include <boost/container/small_vector.hpp>

#include "platform/db_values.h"

namespace gm {

namespace {

// An empty path gives the start node itself, a missing segment null.
const DbNode* descend(const DbNode* n, const std::vector<std::string>& path) {
    for (const auto& seg : path) {
        if (!n) return nullptr;
        auto it = n->kids.find(DbKeyProbe(seg));
        if (it == n->kids.end()) return nullptr;
        n = it->second.get();
    }
    return n;
}

Json indexValue(const DbNode* kid, const std::vector<std::string>& child) {
    const DbNode* n = descend(kid, child);
    if (!n || n->empty()) return Json();
    // A subtree is represented by an empty object, so its contents neither get copied nor
    // influence the order. An empty child path makes the kid's own value the sort value.
    if (!n->kids.empty()) return Json::object();
    return n->leaf;
}

}  // namespace

bool ChildIndex::Less::operator()(const Entry& a, const Entry& b) const {
    const int c = compareValues(a.value, b.value);
    // Equal values are ordered by key, which gives entries with the same value a fixed sequence.
    return c != 0 ? c < 0 : keyLess(a.number, a.key, b.number, b.key);
}

bool ChildIndex::Less::operator()(const Entry& a, const Probe& b) const {
    const int c = compareValues(a.value, *b.value);
    if (c != 0) return c < 0;
    // A probe without a key stands before or after all entries of its value: side -1 makes
    // lower_bound stop at the first of them, +1 makes upper_bound go past the last.
    if (!b.key) return b.side > 0;
    return keyLess(a.number, a.key, b.number, *b.key);
}

bool ChildIndex::Less::operator()(const Probe& a, const Entry& b) const {
    const int c = compareValues(*a.value, b.value);
    if (c != 0) return c < 0;
    if (!a.key) return a.side < 0;
    return keyLess(a.number, *a.key, b.number, b.key);
}

void ChildIndex::build(const DbNode& node) {
    entries.clear();
    byKey.clear();
    for (const auto& [k, kid] : node.kids)
        byKey[k.text] = entries.insert(Entry{indexValue(kid.get(), child), k.text, k.number}).first;
}

void ChildIndex::update(const std::string& key, const DbNode* kid) {
    auto it = byKey.find(key);
    // The old entry is found through its stored iterator, since the value it was sorted under can
    // no longer be read from the changed node.
    if (it != byKey.end()) {
        entries.erase(it->second);
        byKey.erase(it);
    }
    if (kid && !kid->empty()) byKey[key] = entries.insert(Entry{indexValue(kid, child), key}).first;
}

const DbNode* DbTree::find(const std::vector<std::string>& path) const { return descend(root_.get(), path); }

Json DbTree::toJson(const DbNode* n) {
    if (!n) return Json();
    if (n->kids.empty()) return n->leaf;
    Json out = Json::object();
    for (const auto& [k, kid] : n->kids) out.emplace(k.text, toJson(kid.get()));
    return out;
}

bool DbTree::equals(const DbNode* n, const Json& v) {
    if (!n || n->empty()) return v.is_null();
    // The types are compared as well because Json treats 1 and 1.0 as equal, and a change between
    // them would otherwise be lost.
    if (n->kids.empty()) return !v.is_object() && n->leaf == v && n->leaf.type() == v.type();
    // Comparing sizes relies on v having no null or empty children, which the tree does not store;
    // with {"a":1,"b":null} an unchanged node would count as changed.
    if (!v.is_object() || v.size() != n->kids.size()) return false;
    for (const auto& [k, kid] : n->kids) {
        auto it = v.find(k.text);
        if (it == v.end() || !equals(kid.get(), *it)) return false;
    }
    return true;
}

void DbTree::fill(DbNode& node, const Json& v) {
    node.kids.clear();
    // The indexes describe the old kids; the next query that needs one builds it again.
    node.indexes.clear();
    node.leaf = nullptr;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto kid = std::make_unique<DbNode>();
            fill(*kid, *it);
            // Children that turn out empty are left out, so {"a":{}} leaves the node itself empty.
            if (!kid->empty()) node.kids.emplace(DbKey(it.key()), std::move(kid));
        }
    } else {
        node.leaf = v;
    }
}

bool DbTree::write(const std::vector<std::string>& path, const Json& v, Replaced* was) {
    // The nodes that exist are walked once: most writes find their whole path. Kept on
    // the stack for paths as deep as a stored value may be.
    boost::container::small_vector<DbNode*, kDbMaxDepth + 2> chain;
    chain.reserve(path.size() + 1);
    chain.push_back(root_.get());
    size_t found = 0;
    for (; found < path.size(); ++found) {
        auto& kids = chain.back()->kids;
        auto it = kids.find(DbKeyProbe(path[found]));
        if (it == kids.end()) break;
        chain.push_back(it->second.get());
    }
    // Writing the value already there, or removing what does not exist, changes nothing. Returning
    // before the loop below also means that a removal under a leaf does not clear that leaf.
    if (found == path.size() ? equals(chain.back(), v) : v.is_null()) return false;
    Replaced r;
    // The rest of the chain from the root to the target is created.
    for (size_t i = 0; i < path.size(); ++i) {
        DbNode* n = chain[i];
        if (i >= found) chain.push_back(n->kids.emplace(DbKey(path[i]), std::make_unique<DbNode>()).first->second.get());
        if (!n->leaf.is_null()) r.leafAbove = static_cast<int>(i);
        n->leaf = nullptr;   // a value gets children: it becomes a tree
    }
    // Both are read before fill overwrites the target.
    r.leaf = !chain.back()->leaf.is_null();
    r.tree = !chain.back()->kids.empty();
    if (was) *was = r;
    fill(*chain.back(), v);
    // A node left without children disappears, and so may its parents.
    size_t gone = path.size() + 1;   // chain[gone..] were removed
    // Removing a/b where b is the only kid of a erases b, then a, and ends with gone at 1, so only
    // the root is left in the chain. The root itself is never erased.
    for (size_t i = path.size(); i > 0; --i) {
        if (!chain[i]->empty()) break;
        auto& kids = chain[i - 1]->kids;
        kids.erase(kids.find(DbKeyProbe(path[i - 1])));
        gone = i;
    }
    // Indexes of every remaining ancestor see their changed child.
    for (size_t i = 0; i < path.size() && i < gone; ++i) {
        DbNode* n = chain[i];
        if (n->indexes.empty()) continue;
        // Pointers from gone on are dangling and must not be followed; the last remaining node
        // gets null for its kid, which takes the key out of its indexes. Each ancestor is visited
        // because an index may sort by a value several levels down.
        const DbNode* kid = i + 1 < gone ? chain[i + 1] : nullptr;
        for (auto& [name, idx] : n->indexes) idx->update(path[i], kid);
    }
    return true;
}

void DbTree::drop(const std::vector<std::string>& path) {
    if (path.empty()) {
        // A fresh root instead of none: write follows root_ without a check.
        root_ = std::make_unique<DbNode>();
        return;
    }
    std::vector<DbNode*> chain{root_.get()};
    // The chain ends at the target's parent, so chain[i - 1] is the node whose kids hold path[i -
    // 1]. The loop after it climbs on only while a parent became empty.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        auto it = chain.back()->kids.find(DbKeyProbe(path[i]));
        if (it == chain.back()->kids.end()) return;
        chain.push_back(it->second.get());
    }
    for (size_t i = path.size(); i > 0; --i) {
        auto& kids = chain[i - 1]->kids;
        auto it = kids.find(DbKeyProbe(path[i - 1]));
        if (it != kids.end()) kids.erase(it);
        if (i == 1 || !chain[i - 1]->empty()) break;
    }
}

void DbTree::query(const std::vector<std::string>& path, const QuerySpec& q, const std::vector<std::string>& child,
                   Json& out, std::vector<std::string>& order) {
    out = Json();
    order.clear();
    // The cast is there because a query may add an index to the node; the stored values stay as
    // they are.
    DbNode* node = const_cast<DbNode*>(find(path));
    if (!node || node->kids.empty()) return;

    std::vector<std::string> keys;
    auto take = [&](auto b, auto e, auto keyOf) {
        // Steps back from the end by at most the limit, then collects forward, so the last keys
        // still come out in ascending order. This limit wins if both are set.
        if (q.limitLast) {
            auto it = e;
            int n = *q.limitLast;
            while (it != b && n > 0) {
                --it;
                --n;
            }
            for (; it != e; ++it) keys.push_back(keyOf(it));
        } else {
            // -1 counts away from zero and so means no limit.
            int n = q.limitFirst ? *q.limitFirst : -1;
            for (auto it = b; it != e && n != 0; ++it, --n) keys.push_back(keyOf(it));
        }
    };

    const Bound* lo = q.equal ? &*q.equal : (q.start ? &*q.start : nullptr);
    const Bound* hi = q.equal ? &*q.equal : (q.end ? &*q.end : nullptr);
    if (q.order == QuerySpec::Order::Key) {
        auto& kids = node->kids;
        // Bounds on the key must hold strings, as get_ref does not convert other types.
        auto b = lo ? kids.lower_bound(DbKeyProbe(lo->value.get_ref<const std::string&>())) : kids.begin();
        auto e = hi ? kids.upper_bound(DbKeyProbe(hi->value.get_ref<const std::string&>())) : kids.end();
        if (lo && hi && keyLess(hi->value.get_ref<const std::string&>(), lo->value.get_ref<const std::string&>()))
            e = b;   // start after end: nothing
        take(b, e, [](auto it) { return it->first.text; });
    } else {
        // "" for order by value; "/a/b" for order by child a/b.
        std::string name;
        for (const auto& seg : child) name.append("/").append(seg);
        // The name is the cache key, so queries that sort by the same child share one index
        // whatever their bounds and limits.
        auto& slot = node->indexes[name];
        if (!slot) {
            slot = std::make_unique<ChildIndex>();
            if (q.order == QuerySpec::Order::Child) slot->child = child;
            slot->build(*node);
        }
        auto& entries = slot->entries;
        auto b = entries.begin(), e = entries.end();
        if (lo) b = entries.lower_bound(ChildIndex::Probe{&lo->value, lo->key ? &*lo->key : nullptr, -1});
        if (hi) e = entries.upper_bound(ChildIndex::Probe{&hi->value, hi->key ? &*hi->key : nullptr, +1});
        // Bounds in the wrong order would put e before b and the walk would run off the end. With
        // values 1, 3 and 7, a start of 5 gives b at 7 and an end of 2 gives e at 3, so the range
        // is made empty.
        if (b != entries.end() && e != entries.end() && entries.key_comp()(*e, *b)) e = b;
        else if (b == entries.end()) e = b;
        take(b, e, [](auto it) { return it->key; });
    }
    if (keys.empty()) return;
    out = Json::object();
    for (const auto& k : keys) out.emplace(k, toJson(node->kids.find(DbKeyProbe(k))->second.get()));
    order = std::move(keys);
}

}  // namespace gm

#pragma once
// The database tree in memory: nodes with children in key order, and per (node, child path)
// ordering indexes that ordered queries build on first use and writes keep up to date.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db.h"

namespace gm {

// A child key read as a number once, when it is stored; a probe is read once per lookup.
struct DbKey {
    explicit DbKey(std::string t) : text(std::move(t)), number(intKey(text)) {}
    std::string text;
    std::optional<int64_t> number;
};
struct DbKeyProbe {
    explicit DbKeyProbe(std::string_view t) : text(t), number(intKey(t)) {}
    std::string_view text;
    std::optional<int64_t> number;
};
struct DbKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return keyLess(a.number, a.text, b.number, b.text);
    }
};

struct DbNode;

// The children of one node ordered by (value at `child`, key).
struct ChildIndex {
    struct Entry {
        Json value;        // null when the child lacks it; {} stands for any object
        std::string key;
        std::optional<int64_t> number = intKey(key);
    };
    // Compares entries, or an entry with a probe of a bound (value, key or none, side).
    struct Probe {
        const Json* value;
        const std::string* key;   // null: before (side < 0) or after (side > 0) every key
        int side;
        std::optional<int64_t> number = key ? intKey(*key) : std::nullopt;
    };
    struct Less {
        using is_transparent = void;
        bool operator()(const Entry& a, const Entry& b) const;
        bool operator()(const Entry& a, const Probe& b) const;
        bool operator()(const Probe& a, const Entry& b) const;
    };
    std::vector<std::string> child;   // empty: the child's own value
    std::set<Entry, Less> entries;
    std::unordered_map<std::string, std::set<Entry, Less>::iterator> byKey;

    void build(const DbNode& node);
    void update(const std::string& key, const DbNode* kid);   // kid null or empty: gone
};

struct DbNode {
    Json leaf;   // the value when there are no children; null: empty
    std::map<DbKey, std::unique_ptr<DbNode>, DbKeyLess> kids;
    std::unordered_map<std::string, std::unique_ptr<ChildIndex>> indexes;   // by joined child path

    bool empty() const { return kids.empty() && leaf.is_null(); }
};

class DbTree {
public:
    DbTree() : root_(std::make_unique<DbNode>()) {}

    const DbNode* find(const std::vector<std::string>& path) const;
    static Json toJson(const DbNode* node);
    static bool equals(const DbNode* node, const Json& value);

    // What a write replaced: the durable store, which mirrors this tree, cleans up only that.
    struct Replaced {
        bool leaf = false;    // the node was a leaf
        bool tree = false;    // the node had children
        int leafAbove = -1;   // the depth of the ancestor that was a leaf (0: the root)
    };
    // Stores a normalised value (null removes). Returns false when nothing changed.
    bool write(const std::vector<std::string>& path, const Json& value, Replaced* was = nullptr);

    // Forgets the node at `path` (a subtree read again from the store when needed), and
    // parents left empty; ordering indexes are not told: none lie above a held subtree.
    void drop(const std::vector<std::string>& path);

    // The window of a checked query at `path`, in the query's order.
    void query(const std::vector<std::string>& path, const QuerySpec& qspec, const std::vector<std::string>& child,
               Json& out, std::vector<std::string>& order);

private:
    static void fill(DbNode& node, const Json& value);
    std::unique_ptr<DbNode> root_;
};

}  // namespace gm

#pragma once
// Which subtrees of a partial tree a process holds in memory. A held subtree is complete
// there; nodes outside every held one are read from the store. Subtrees that a listener
// pins stay; the others go least recently used first once the held ones pass the budget.
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db.h"

namespace gm {

struct DbNode;

// Memory a process may give the subtrees nobody listens to, by default.
constexpr size_t kDbDefaultBudget = size_t{256} << 20;

class DbResidents {
public:
    struct Entry {
        std::vector<std::string> path;
        size_t bytes = 0;   // estimated: grows with writes, measured again when it doubles
        size_t measured = 0;
        int pins = 0;
        // No ancestor holds a leaf in the store (the subtree was found there, or a write
        // under it cleared them); until then a write under it clears them.
        bool clearAbove = false;
        std::list<std::string>::iterator lru;   // in the list while unpinned
    };

    explicit DbResidents(size_t budget) : budget_(budget) {}

    size_t budget() const { return budget_; }
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    std::vector<std::vector<std::string>> paths() const;

    // The held subtree at or above `path`, if any.
    Entry* holder(const std::vector<std::string>& path);
    // Whether some held subtree lies at or below `path`.
    bool covers(const std::vector<std::string>& path) const;
    // `path` is complete in memory now: it replaces the held subtrees below it, keeping their pins.
    Entry& add(const std::vector<std::string>& path, size_t bytes);
    void touch(Entry& e);
    void pin(Entry& e);
    void unpin(Entry& e);
    // A write of about `bytes` went into `e`; true when it should be measured again.
    bool grew(Entry& e, size_t bytes);
    void measure(Entry& e, size_t bytes);
    // Takes out the least recently used unpinned subtrees until the rest fit the budget.
    std::vector<std::vector<std::string>> overBudget();

private:
    void remove(std::map<std::string, Entry>::iterator it);
    size_t budget_;
    size_t bytes_ = 0;
    std::map<std::string, Entry> entries_;   // by joined path
    // The same entries, found without comparing paths: every write asks for its holder.
    std::unordered_map<std::string, Entry*> byPath_;
    std::vector<size_t> atDepth_;            // entries by the number of segments of their path
    std::list<std::string> lru_;             // unpinned, most recent first
};

// About what a value takes as tree nodes in memory.
size_t valueBytes(const Json& v);
size_t nodeBytes(const DbNode* n);

}  // namespace gm

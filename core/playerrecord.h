#pragma once
// How the hub load reads the player record and the public profile: tables of one row per
// key (or per series `name<i>`), naming the receiving component field and its load rule
// (the tables themselves are the scene's: app/playerrecord_table.h).
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace gm {

class database;
class Snapshot;

enum class loadrule {
    integer,    // the text parsed as a 32-bit signed integer
    floatint,   // the same parse, then held as a 32-bit float
    floatexp,   // the text parsed as a 32-bit float (experience only)
    text,       // the text unchanged
    notice,     // shows the hub's notice panel with the text; sets no field
};

// The receiving field; a vector means a series keyed name0, name1, ... over its length.
using fieldref = std::variant<std::monostate, int*, float*, std::string*, std::vector<int>*, std::vector<float>*>;

struct recordkey {
    const char* key;                  // the key, or the series name
    loadrule rule;
    fieldref (*field)(database&);     // empty when the owning component is absent
};

// A stored number read back as a whole 32-bit value; false (and `out` unchanged) otherwise.
bool wholeint(const Snapshot& s, int& out);

// Loads every key of `table` present in `branch` into its field. A missing key, or a
// number that is not a whole 32-bit value under a whole-number rule, leaves the field as
// it was.
void loadkeys(database& d, std::span<const recordkey> table, const Snapshot& branch);

}  // namespace gm

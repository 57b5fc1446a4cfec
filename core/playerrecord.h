#pragma once
// The player record and the public profile as the hub load reads them: one table row per
// key (or per series `name<i>`), naming the receiving component field and its load rule.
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

// Load order of the player record `serverXs/<server>/users/<uid>`.
std::span<const recordkey> playerrecord();
// Load order of the public profile `serverXs/<server>/playerdata/<uid>/forshow`.
std::span<const recordkey> publicprofile();

// A stored number read back as a whole 32-bit value; false (and `out` unchanged) otherwise.
bool wholeint(const Snapshot& s, int& out);

// Loads every key of `table` present in `branch` into its field. A missing key, or a
// number that is not a whole 32-bit value under a whole-number rule, leaves the field as
// it was.
void loadkeys(database& d, std::span<const recordkey> table, const Snapshot& branch);

}  // namespace gm

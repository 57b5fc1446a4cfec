/*
 * Copies values of a database branch into component fields, driven by a table of rows. For each
 * row loadkeys asks for the receiving field, and the pointer type it gets back decides between one
 * text, one number and a numbered series. Numbers pass through loadone, which writes the field
 * only after a full parse, so bad data leaves the old value standing.
 */
#include "core/playerrecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "core/database.h"
#include "core/herochoice.h"
#include "core/time.h"
#include "platform/db.h"

namespace gm {

namespace {

// The whole text must be the number: "12abc", "1.5", " 7", an empty text and the overflowing
// "2147483648" all fail, and `out` is left alone.
bool parseint(const std::string& t, int& out) {
    int v = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || p != end) return false;
    out = v;
    return true;
}

bool parsefloat(const std::string& t, float& out) {
    float v = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, v);
    // from_chars accepts "inf" and "nan", so finiteness needs its own test.
    if (ec != std::errc() || p != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void loadone(const Snapshot& s, loadrule rule, int& field) {
    int v = 0;
    if (parseint(s.text(), v)) field = v;
    (void)rule;
}

void loadone(const Snapshot& s, loadrule rule, float& field) {
    if (rule == loadrule::floatexp) {
        float v = 0;
        if (parsefloat(s.text(), v)) field = v;
        return;
    }
    // Under the other rules a float field still takes whole numbers only: "1.5" is refused here
    // but loads under floatexp.
    int v = 0;
    if (parseint(s.text(), v)) field = static_cast<float>(v);
}

}  // namespace

bool wholeint(const Snapshot& s, int& out) { return s.exists() && parseint(s.text(), out); }

void loadkeys(database& d, std::span<const recordkey> table, const Snapshot& branch) {
    for (const recordkey& k : table) {
        // Handled before k.field is called, as such a row has no receiving field.
        if (k.rule == loadrule::notice) {
            const Snapshot s = branch.child(k.key);
            if (!s.exists()) continue;
            if (d.shownotf) d.shownotf->setText(s.text());
            show(d.ntoice);
            continue;
        }
        const fieldref f = k.field(d);
        std::visit(
            [&](auto p) {
                using P = decltype(p);
                if constexpr (std::is_same_v<P, std::monostate>) {
                    return;   // the owning component is not in this scene
                } else if constexpr (std::is_same_v<std::remove_pointer_t<P>, std::string>) {
                    const Snapshot s = branch.child(k.key);
                    if (s.exists()) *p = s.text();
                } else if constexpr (std::is_same_v<P, int*> || std::is_same_v<P, float*>) {
                    const Snapshot s = branch.child(k.key);
                    if (s.exists()) loadone(s, k.rule, *p);
                } else {
                    // The vector's present length sets how many keys are read: three entries read
                    // name0 to name2. The vector is never resized, and a missing key skips only
                    // its own entry.
                    for (size_t i = 0; i < p->size(); ++i) {
                        const Snapshot s = branch.child(std::string(k.key) + std::to_string(i));
                        if (s.exists()) loadone(s, k.rule, (*p)[i]);
                    }
                }
            },
            f);
    }
}

}  // namespace gm

#include "platform/format.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace gm {
namespace {

// A decimal value 0.d1d2d3... x 10^e with d1 != 0; no digits means zero.
struct Decimal {
    bool neg = false;
    std::string d;
    int e = 0;

    bool zero() const { return d.empty(); }

    void trim() {
        while (!d.empty() && d.back() == '0') d.pop_back();
    }

    // Keeps the first `keep` digits, rounding the rest half away from zero.
    void round(int keep) {
        if (keep >= static_cast<int>(d.size())) return;
        if (keep < 0) {
            d.clear();
            return;
        }
        bool up = d[keep] >= '5';
        d.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d[i] == '9') d[i--] = '0';
            if (i < 0) {
                d.insert(d.begin(), '1');
                ++e;
            } else {
                ++d[i];
            }
        }
        trim();
    }

    std::string intPart() const {
        if (e <= 0) return {};
        std::string s = d.substr(0, e);
        s.append(e - s.size(), '0');
        return s;
    }
    std::string fracPart() const {
        if (static_cast<int>(d.size()) <= e) return {};
        if (e >= 0) return d.substr(e);
        return std::string(-e, '0') + d;
    }
};

// The exact decimal value of v; non-finite values read as 0.
Decimal parse(double v) {
    Decimal x;
    if (!std::isfinite(v) || v == 0) return x;
    x.neg = v < 0;
    // glibc prints the exact binary value; 80 digits cover every float and the doubles
    // these texts see, so the rounding decisions below are exact.
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.80e", std::fabs(v));
    const char* p = buf;
    x.d.push_back(*p++);
    if (*p == '.') ++p;
    while (*p >= '0' && *p <= '9') x.d.push_back(*p++);
    x.e = std::atoi(p + 1) + 1;  // skips the 'e'
    x.trim();
    return x;
}

constexpr int kFloatDigits = 7;

}  // namespace

std::string fmtWhole(double v) {
    Decimal x = parse(v);
    x.round(kFloatDigits);
    x.round(x.e);
    if (x.zero()) return {};
    return (x.neg ? "-" : "") + x.intPart();
}

std::string fmtUpTo(double v, int decimals) {
    Decimal x = parse(v);
    x.round(kFloatDigits);
    x.round(x.e + decimals);
    if (x.zero()) return {};
    std::string s = (x.neg ? "-" : "") + x.intPart();
    std::string f = x.fracPart();
    if (!f.empty()) s += "." + f;
    return s;
}

std::string fmtPlain(double v) {
    Decimal x = parse(v);
    x.round(kFloatDigits);
    if (x.zero()) return "0";
    const std::string i = x.intPart();
    const std::string f = x.fracPart();
    return (x.neg ? "-" : "") + (i.empty() ? "0" : i) + (f.empty() ? "" : "." + f);
}

std::string fmtPercent2(double v) {
    Decimal x = parse(v);
    x.round(x.e + 2);
    std::string i = x.intPart();
    std::string f = x.fracPart();
    f.append(2 - f.size(), '0');
    return (x.neg && !x.zero() ? "-" : "") + (i.empty() ? "0" : i) + "." + f + "%";
}

int roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);  // the default rounding mode: ties to even
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

std::string toUpper(const std::string& text, const std::string& culture) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    if (u.isBogus()) return text;
    std::string out;
    u.toUpper(culture.empty() || culture == "C" || culture == "POSIX" ? icu::Locale::getRoot()
                                                                         : icu::Locale(culture.c_str()))
        .toUTF8String(out);
    return out;
}

}  // namespace gm

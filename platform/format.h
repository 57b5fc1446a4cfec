#pragma once
// Number texts shared by the screens. Values come in as floats widened to double; the
// custom formats ("##", "#.##") first keep at most 7 significant digits, as a float holds,
// then round to their last place. Every rounding step here goes half away from zero,
// except roundHalfEven. Non-finite values read as 0.
#include <string>

namespace gm {

// "##": a whole number, no separators, no leading zero; empty when it rounds to 0.
// 1234.5 -> "1235", -1234.4 -> "-1234", 0.4 -> "".
std::string fmtWhole(double v);

// "#.##" with `decimals` places ("##.#" with 1): at most that many decimals, no trailing
// zeros, no decimal point for whole numbers, no leading zero below 1; empty for 0.
// fmtUpTo(0.25, 2) -> ".25", fmtUpTo(12.5, 2) -> "12.5", fmtUpTo(100, 2) -> "100".
std::string fmtUpTo(double v, int decimals);

// The plain decimal form of a float: at most 7 significant digits, "." before the
// decimals, no exponent, no trailing zeros, "0" before a fraction and for 0.
// 2812.5 -> "2812.5", 0.25 -> "0.25", 123456789 -> "123456800".
std::string fmtPlain(double v);

// Exactly two decimals followed by "%": 12.345 -> "12.35%" (from the exact value of v).
std::string fmtPercent2(double v);

// Nearest integer with halves to the even neighbour (board values, item bonuses).
// Out-of-range values saturate to the 32-bit range and NaN gives 0, so a broken stored
// value can never turn into undefined behaviour.
int roundHalfEven(double v);

// `text` (UTF-8) in capitals by the Unicode case rules of a culture ("tr_TR" turns "i"
// into "İ"; "" or "C" are the root rules). Text that is not UTF-8 is returned unchanged.
std::string toUpper(const std::string& text, const std::string& culture);

}  // namespace gm

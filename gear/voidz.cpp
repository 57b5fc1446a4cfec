#include "gear/voidz.h"

namespace gm {
namespace {

// Percentage by level (rows) and stat (health, attack, defence, speed).
constexpr int kPerc[8][4] = {
    {10, 3, 12, 15},   {18, 5, 20, 25},   {30, 15, 35, 40},   {42, 18, 48, 58},
    {60, 30, 70, 80},  {75, 38, 86, 100}, {100, 50, 120, 140}, {120, 65, 138, 162},
};
// The price does not rise with every level; these are the prices players know.
constexpr int kSell[8] = {100, 500, 500, 2500, 2000, 10000, 8000, 40000};

bool valid(int kind) { return kind >= 0 && kind < voidz::kinds; }

std::string statText(int kind, int stat) {
    if (!valid(kind) || kind % 4 != stat) return {};
    return " +" + std::to_string(kPerc[kind / 4][stat]) + "%";
}

}  // namespace

int voidz::reducer(int kind) {
    return kind > 3 ? kind % 4 : kind;
}

int voidz::getlevel(int kind) {
    return kind / 4;
}

int voidz::getier(int kind) {
    return valid(kind) ? kind / 8 : 0;
}

std::string voidz::getstatshp(int kind) { return statText(kind, 0); }
std::string voidz::getstatsdps(int kind) { return statText(kind, 1); }
std::string voidz::getstatsdef(int kind) { return statText(kind, 2); }
std::string voidz::getstatsspd(int kind) { return statText(kind, 3); }

int voidz::getperc(int kind) {
    return valid(kind) ? kPerc[kind / 4][kind % 4] : 0;
}

float voidz::getfactor(int kind) {
    return 1.0f + static_cast<float>(getperc(kind)) / 100.0f;
}

int voidz::getgsell(int kind) {
    return valid(kind) ? kSell[kind / 4] : 0;
}

bool voidz::slotopen(float level) {
    return level >= 40;
}

bool voidz::kindopen(int kind, float level) {
    if (!valid(kind)) return false;
    static constexpr float from[4] = {0, 100, 180, 250};
    return kind < 8 || level >= from[kind / 8];
}

}  // namespace gm

/*
 * Translates a counter's index into its record key and into its field, by two tables in the same
 * order.
 */
#include "core/wallet.h"

#include <array>

namespace gm {

namespace {
// Entry n must name the counter that entry n of kFields points to; index 2 is bdiamonds in both. A
// surplus entry does not compile, but a forgotten one does and leaves an empty key at the end.
constexpr std::array<std::string_view, wallet::kIndexed> kByIndex = {
    "diamonds", "gold",     "bdiamonds", "benergy",  "upstar",     "upform",     "opgold", "bookhp",
    "bookattk", "bookdef",  "bookspd",   "idlez1",   "idlez2",     "idlez3",     "ores",   "book1",
    "book2",    "book3",    "ticketa",   "quartz",   "tickets",    "magma",      "ticketss", "ticketsss",
    "lava",     "guildstone", "book4",   "ticketu",  "switchbook", "awakenbooks", "darkingot",
};
}  // namespace

std::string_view wallet::keyof(int n) {
    return n >= 0 && n < kIndexed ? kByIndex[static_cast<size_t>(n)] : std::string_view();
}

int* wallet::counterat(int n) {
    static constexpr std::array<int wallet::*, kIndexed> kFields = {
        &wallet::diamonds, &wallet::gold,       &wallet::bdiamonds, &wallet::benergy,
        &wallet::upstar,   &wallet::upform,     &wallet::opgold,    &wallet::bookhp,
        &wallet::bookattk, &wallet::bookdef,    &wallet::bookspd,   &wallet::idlez1,
        &wallet::idlez2,   &wallet::idlez3,     &wallet::ores,      &wallet::book1,
        &wallet::book2,    &wallet::book3,      &wallet::ticketa,   &wallet::quartz,
        &wallet::tickets,  &wallet::magma,      &wallet::ticketss,  &wallet::ticketsss,
        &wallet::lava,     &wallet::guildstone, &wallet::book4,     &wallet::ticketu,
        &wallet::switchbook, &wallet::awakenbooks, &wallet::darkingot,
    };
    // The range is tested before the table is read. The pointer leads into this wallet, so it must
    // not be used after the wallet is gone.
    return n >= 0 && n < kIndexed ? &(this->*kFields[static_cast<size_t>(n)]) : nullptr;
}

}  // namespace gm

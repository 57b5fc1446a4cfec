/*
 * Looks up a wallet counter by its index 0..30, giving either the key it is saved under or a
 * pointer to the counter itself. Both lookups check the range, so a caller may pass a bad index
 * and test the result.
 */
#include "gear/inventory.h"

#include <array>

namespace gm {

namespace {
// The order must match kFields in counterat(): index 14 is "ores" here and the ores field there. A
// mismatch would save one counter under another's key.
constexpr std::array<std::string_view, inventory::kIndexed> kByIndex = {
    "diamonds", "gold",     "bdiamonds", "benergy",  "upstar",     "upform",     "opgold", "bookhp",
    "bookattk", "bookdef",  "bookspd",   "idlez1",   "idlez2",     "idlez3",     "ores",   "book1",
    "book2",    "book3",    "ticketa",   "quartz",   "tickets",    "magma",      "ticketss", "ticketsss",
    "lava",     "guildstone", "book4",   "ticketu",  "switchbook", "awakenbooks", "darkingot",
};
}  // namespace

std::string_view inventory::keyof(int n) {
    return n >= 0 && n < kIndexed ? kByIndex[static_cast<size_t>(n)] : std::string_view();
}

// The pointer leads into this object, so writing through it changes the wallet; out of range it is
// null.
int* inventory::counterat(int n) {
    static constexpr std::array<int inventory::*, kIndexed> kFields = {
        &inventory::diamonds, &inventory::gold,       &inventory::bdiamonds, &inventory::benergy,
        &inventory::upstar,   &inventory::upform,     &inventory::opgold,    &inventory::bookhp,
        &inventory::bookattk, &inventory::bookdef,    &inventory::bookspd,   &inventory::idlez1,
        &inventory::idlez2,   &inventory::idlez3,     &inventory::ores,      &inventory::book1,
        &inventory::book2,    &inventory::book3,      &inventory::ticketa,   &inventory::quartz,
        &inventory::tickets,  &inventory::magma,      &inventory::ticketss,  &inventory::ticketsss,
        &inventory::lava,     &inventory::guildstone, &inventory::book4,     &inventory::ticketu,
        &inventory::switchbook, &inventory::awakenbooks, &inventory::darkingot,
    };
    return n >= 0 && n < kIndexed ? &(this->*kFields[static_cast<size_t>(n)]) : nullptr;
}

}  // namespace gm

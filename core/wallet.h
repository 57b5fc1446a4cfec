#pragma once
// The wallet: 33 resource counters, each kept under the player-record key of its name,
// and the server key of the signed-in server. Payers change the counters and save the
// changed key themselves. The screen that shows them is the inventory's, in gear/; the
// account components reach the wallet through a hook the assembly sets.
#include <functional>
#include <string>
#include <string_view>

namespace gm {

struct wallet {
    std::string servername;   // serverkey of the signed-in server

    int gold = 0, diamonds = 0, benergy = 0, bdiamonds = 0, upstar = 0, upform = 0, opgold = 0;
    int bookattk = 0, bookhp = 0, bookdef = 0, bookspd = 0, ores = 0;
    int idlez1 = 0, idlez2 = 0, idlez3 = 0, quartz = 0, magma = 0;
    int book1 = 0, book2 = 0, book3 = 0, book4 = 0;
    int ticketa = 0, tickets = 0, ticketss = 0, ticketsss = 0, ticketu = 0;
    int switchbook = 0, guildstone = 0, lava = 0, awakenbooks = 0, darkingot = 0;
    int ancrunes = 0, medals = 0;

    static constexpr int kIndexed = 31;   // counters 0..30 have texts and icons
    // The record key of counter N (0..30), empty outside that range.
    static std::string_view keyof(int n);
    // Counter N (0..30) by the index of the resource table; null outside that range.
    int* counterat(int n);
};

// The hub's wallet, or null while there is none.
using WalletFn = std::function<wallet*()>;

}  // namespace gm

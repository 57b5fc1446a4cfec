#pragma once
// The guild shop screen. Its lair pages sell void artifacts for ancient stones: each page
// offers the four artifacts (health, attack, defence, speed) of one level at one price;
// the odd levels come only from lair drops.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class klair;
class voidz;
class ygettconstant;

class guildshop : public Comp<guildshop> {
public:
    // One lair page as the data file gives it.
    struct lairpage {
        std::vector<int> kinds;
        int price = 0;
    };
    std::vector<lairpage> lairpages;    // pages 1..4 at 0..3
    // One guild-shop offer: its price in guild stones, and the counter and amount it adds.
    struct offer {
        int price = 0;
        std::string goods;
        int amount = 0;
    };
    std::vector<offer> offers;          // offers 1..10 at 0..9
    Ref<Label> showgstone;              // the guild-stone label, kept current while shown
    ObjRef guildpage;                   // the ten offers

    Ref<AudioSource> buyaud;
    ObjRef error;                       // the error notice: an animation with a text child
    Ref<inventory> inv;
    Ref<gm::voidz> voidz;
    Ref<database> data;
    Ref<gm::klair> klair;               // its label shows the stones
    Ref<ygettconstant> yget;

    // The buy controls of the four lair pages; each passes the artifact kind it shows.
    void lair1(int kind) { lair(0, kind); }
    void lair2(int kind) { lair(1, kind); }
    void lair3(int kind) { lair(2, kind); }
    void lair4(int kind) { lair(3, kind); }

    // The buy controls of the ten offers.
    void buy1() { buy(0); }
    void buy2() { buy(1); }
    void buy3() { buy(2); }
    void buy4() { buy(3); }
    void buy5() { buy(4); }
    void buy6() { buy(5); }
    void buy7() { buy(6); }
    void buy8() { buy(7); }
    void buy9() { buy(8); }
    void buy10() { buy(9); }

    void update(float dt) override;

private:
    void lair(size_t page, int kind);
    void buy(size_t i);
};

}  // namespace gm

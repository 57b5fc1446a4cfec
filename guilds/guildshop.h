#pragma once
// The guild shop screen. Its lair pages sell void artifacts for ancient stones: each page
// offers the four artifacts (health, attack, defence, speed) of one level at one price;
// the odd levels come only from lair drops.
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

class database;
class inventory;
class klair;
class voidz;

class guildshop : public Comp<guildshop> {
public:
    // One lair page as the data file gives it.
    struct lairpage {
        std::vector<int> kinds;
        int price = 0;
    };
    std::vector<lairpage> lairpages;    // pages 1..4 at 0..3

    Ref<AudioSource> buyaud;
    ObjRef error;                       // the error notice: an animation with a text child
    Ref<inventory> inv;
    Ref<gm::voidz> voidz;
    Ref<database> data;
    Ref<gm::klair> klair;               // its label shows the stones

    // The buy controls of the four lair pages; each passes the artifact kind it shows.
    void lair1(int kind) { lair(0, kind); }
    void lair2(int kind) { lair(1, kind); }
    void lair3(int kind) { lair(2, kind); }
    void lair4(int kind) { lair(3, kind); }

private:
    void lair(size_t page, int kind);
};

}  // namespace gm

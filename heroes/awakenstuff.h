#pragma once
// Awakening of SS and higher heroes up to form 9, the grade swap of two heroes' kinds,
// and the profile titles granted by power, level, VIP points, summons and idle stage.
#include <functional>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class heroinv;
class inventory;
class mainhero;
class power;

class awakenstuff : public Comp<awakenstuff> {
public:
    static constexpr int maxform = 9;
    static constexpr int swapprice = 500;   // gems

    // Awaken books from form f to f + 1 of a kind: (cost tier - 2) x (100 f - 100).
    static int awakencost(int kind, int form);

    ObjRef par;                    // the awakening effect; an animation among its children
    Ref<AudioSource> awakenaud, trsaud;
    ObjRef error;                  // animation with a child label
    ObjRef awakenz;                // the grade-swap panel; a swap done closes it
    ObjRef swaperror;              // its own message panel: the swap's refusals show there
    Ref<Label> showswap;           // its line naming the selected hero
    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<mainhero> main;
    Ref<database> data;
    // Set when the scene is assembled: the VIP points, summons and idle stage the titles
    // look at.
    struct titlemarks {
        int vip = 0, summons = 0, stage = 0;
    };
    std::function<titlemarks()> marks;
    Ref<gm::power> power;
    Ref<herochoice> heroc;

    void awakenhero();
    // The hero screen's grade-swap control: the panel for the selected hero, from which
    // the hero-pick dialog names the other one.
    void openswap();
    void choicetransfer(int transferto);
    void checktitles();

    void start() override { checktitles(); }

private:
    void grant(int title);
    // Where a swap refusal shows: in the swap panel while it is open.
    const ObjRef& swapmessages() const { return shown(awakenz) && swaperror ? swaperror : error; }
};

}  // namespace gm

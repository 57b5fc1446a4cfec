#pragma once
// The shop panel: the item page's 30 fixed offers of gems or gold bars for other wallet
// counters, bought once per tap or again and again while held (saved on release), the
// sub-menu pages and the refresh of the sub-shop page on view.
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "shops/trade.h"

namespace gm {

class inventory;
class database;
class ygettconstant;
class exshop;
class ushop;
class sshop;

class shop : public Comp<shop> {
public:
    static constexpr float kFirstRepeat = 0.5f;   // seconds held before the first repeat
    static constexpr float kRepeat = 0.05f;       // seconds between repeats

    Ref<AudioSource> buyaud;
    Ref<gm::inventory> inv;
    Ref<database> data;
    ObjRef error;                    // the error panel: animation and a text label
    std::vector<ObjRef> menu1;       // sub-menu pages
    std::vector<ObjRef> menu2;       // their tab marks
    bool lvlupspambool = false;      // a hold runs
    int indexo = 0;                  // offer index of the current or last hold
    float lvlupspam = 0;             // seconds to the next repeat
    std::vector<ObjRef> shops;       // exchange page, S-shop page, hero-ticket page
    Ref<gm::ushop> ushop;
    Ref<gm::sshop> sshop;
    Ref<gm::exshop> exshop;
    Ref<ygettconstant> yget;
    std::vector<trade> offers;       // scene data, by button index

    void buycoins() { buy(0); }
    void buyupstar() { buy(1); }
    void buybook1() { buy(2); }
    void buyform() { buy(3); }
    void buyatkbook() { buy(4); }
    void buyhpbook() { buy(5); }
    void buydefbook() { buy(6); }
    void buyspdbook() { buy(7); }
    void goldbook1() { buy(8); }
    void goldgem() { buy(9); }
    void goldenergy() { buy(10); }
    void goldform() { buy(11); }
    void goldupstar() { buy(13); }
    void oresnorm() { buy(14); }
    void goldores() { buy(15); }
    void buybook2() { buy(16); }
    void buybook3() { buy(17); }
    void buyquartz() { buy(18); }
    void buymagma() { buy(19); }
    void goldbook2() { buy(20); }
    void goldbook3() { buy(21); }
    void goldquartz() { buy(22); }
    void goldmagma() { buy(23); }
    void goldgold() { buy(24); }
    void buylavabars1() { buy(25); }
    void buylavabars2() { buy(26); }
    void buylavabars3() { buy(27); }
    void goldlavabars1() { buy(28); }
    void goldlavabars2() { buy(29); }
    void goldlavabars3() { buy(30); }

    void openlvlup(int xo);
    void closelvlup();
    void decidor();
    void switchmenu(int z);
    void openmaster();
    void update(float dt) override;

    // The buy operation of each offer index, null where there is no offer.
    using buyop = void (shop::*)();
    static buyop opat(int index);

private:
    void buy(int index);
};

}  // namespace gm

#pragma once
// The S-shop page: 46 fixed items for quartz, each sold at most twice per player for good.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class inventory;
class database;
class Purchaser;
class herochoice;
class medalshop;
class ygettconstant;

// One S-shop item as the data file gives it; `gives` "vip" means VIP points.
struct sitem {
    int price = 0;
    std::string gives;
    int amount = 0;
};

class sshop : public Comp<sshop> {
public:
    static constexpr int kItems = 46;
    static constexpr int kLimit = 2;

    Ref<AudioSource> buyaud;
    Ref<gm::inventory> inv;
    Ref<database> data;
    ObjRef error;                    // the error panel: animation and a text label
    ObjRef page;                     // the page; its item rows are made when first needed
    // The rows' labels and marks, filled as the rows are made: read through rows().
    std::vector<Ref<Label>> showsall;
    std::vector<ObjRef> boughts;
    std::vector<ObjRef> buy;
    std::vector<int> cshops = std::vector<int>(kItems, 0);      // player keys cshops<i>
    Ref<Label> showqaurtz;
    Ref<gm::Purchaser> purch;
    Ref<herochoice> heroc;
    Ref<gm::medalshop> medal;
    Ref<ygettconstant> yget;         // texts 1115 and 1116
    std::vector<sitem> items;        // scene data, item k at k - 1

    void open();
    void buy1() { sell(1); }
    void buy2() { sell(2); }
    void buy3() { sell(3); }
    void buy4() { sell(4); }
    void buy5() { sell(5); }
    void buy6() { sell(6); }
    void buy7() { sell(7); }
    void buy8() { sell(8); }
    void buy9() { sell(9); }
    void buy10() { sell(10); }
    void buy11() { sell(11); }
    void buy12() { sell(12); }
    void buy13() { sell(13); }
    void buy14() { sell(14); }
    void buy15() { sell(15); }
    void buy16() { sell(16); }
    void buy17() { sell(17); }
    void buy18() { sell(18); }
    void buy19() { sell(19); }
    void buy20() { sell(20); }
    void buy21() { sell(21); }
    void buy22() { sell(22); }
    void buy23() { sell(23); }
    void buy24() { sell(24); }
    void buy25() { sell(25); }
    void buy26() { sell(26); }
    void buy27() { sell(27); }
    void buy28() { sell(28); }
    void buy29() { sell(29); }
    void buy30() { sell(30); }
    void buy31() { sell(31); }
    void buy32() { sell(32); }
    void buy33() { sell(33); }
    void buy34() { sell(34); }
    void buy35() { sell(35); }
    void buy36() { sell(36); }
    void buy37() { sell(37); }
    void buy38() { sell(38); }
    void buy39() { sell(39); }
    void buy40() { sell(40); }
    void buy41() { sell(41); }
    void buy42() { sell(42); }
    void buy43() { sell(43); }
    void buy44() { sell(44); }
    void buy45() { sell(45); }
    void buy46() { sell(46); }

private:
    void rows() const;
    void sell(int k);
    void showleft(size_t i);
};

}  // namespace gm

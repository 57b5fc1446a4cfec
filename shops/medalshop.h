#pragma once
// The medal shop: six items for medals, each sold once per player for good; it opens at
// level 300 once every S-shop item has been bought twice.
#include <string>
#include <vector>

#include "core/notices.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class inventory;
class database;
class herochoice;
class voidz;

// One medal-shop item as the data file gives it: exactly one of a wallet counter
// (`gives`, `amount`), a music track (`music` >= 0) or a void artifact kind (`voidkind` >= 0).
struct mitem {
    int price = 0;
    std::string gives;
    int amount = 0;
    int music = -1;
    int voidkind = -1;
};

class medalshop : public Comp<medalshop> {
public:
    static constexpr int kItems = 6;
    static constexpr int kTopLevel = 300;

    // The page, whose content (buyaud to showmedals) is made when it is first shown or
    // looked into.
    ObjRef page;
    Ref<AudioSource> buyaud;
    Ref<gm::inventory> inv;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    ObjRef error;                    // the error panel: animation and a text label
    std::vector<ObjRef> boughts;
    std::vector<ObjRef> buy;
    std::vector<int> mshops = std::vector<int>(kItems, 0);       // player keys mshops<i>
    Ref<Label> showmedals;
    std::vector<ObjRef> opens;       // shown by the unlock (the first three)
    ObjRef closes;                   // shown while locked
    Ref<herochoice> heroc;
    Ref<gm::voidz> voidz;
    std::vector<mitem> items;        // scene data, item k at k - 1

    // Opens the medal shop at level 300 with the S-shop bought out; never locks it again.
    void checkz();
    void open();
    void buy1() { sell(1); }
    void buy2() { sell(2); }
    void buy3() { sell(3); }
    void buy4() { sell(4); }
    void buy5() { sell(5); }
    void buy6() { sell(6); }

    void start() override { checkz(); }

private:
    void sell(int k);
};

}  // namespace gm

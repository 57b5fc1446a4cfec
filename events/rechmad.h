#pragma once
// The recharge event: ten goods packs paid one after the other as the recharge total
// reaches their thresholds.
#include <string>
#include <vector>

#include "events/goods.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data1;
class database;
class herochoice;
class inventory;
class Purchaser;

struct rechargetier {
    int threshold = 0;      // in the unit of the recharge total
    goodslist goods;        // "vip" saved last
};

class rechmad : public Comp<rechmad> {
public:
    static constexpr int kTiers = 10;

    Ref<Purchaser> purch;
    ListRows<ObjRef> cl, cld;          // claim buttons and claimed marks of tiers 0..9
    int madnessrech = 0;               // tiers claimed, 0..10
    Ref<database> data;
    Ref<AudioSource> aud;
    Ref<inventory> inv;
    Ref<herochoice> heroc;
    Ref<data1> local;                  // into[7]: the language
    Ref<Label> help, showrecharge, title;

    // Scene data (events.json).
    std::vector<rechargetier> tiers;
    std::vector<std::string> english, turkish;   // page texts 0..4

    void open();
    void claim1() { claim(1); }
    void claim2() { claim(2); }
    void claim3() { claim(3); }
    void claim4() { claim(4); }
    void claim5() { claim(5); }
    void claim6() { claim(6); }
    void claim7() { claim(7); }
    void claim8() { claim(8); }
    void claim9() { claim(9); }
    void claim10() { claim(10); }
    std::string gettext(int x) const;

private:
    void claim(int k);
    std::vector<int> reqs;             // the thresholds, from the first opening on
};

}  // namespace gm

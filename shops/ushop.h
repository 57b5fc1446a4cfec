#pragma once
// The hero-ticket page: S, SS, SSS and U hero tickets for lava bars, one a tap.
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm {

class inventory;
class database;
class ygettconstant;

class ushop : public Comp<ushop> {
public:
    Ref<AudioSource> buyaud;
    Ref<gm::inventory> inv;
    Ref<database> data;
    ObjRef error;                    // the error panel: animation and a text label
    Ref<Label> showlava;
    Ref<ygettconstant> yget;
    std::vector<trade> ticketz;      // scene data: S, SS, SSS and U tickets

    void open();
    void buyticket1() { buy(0); }
    void buyticket2() { buy(1); }
    void buyticket3() { buy(2); }
    void buyticket4() { buy(3); }

private:
    void buy(int n);
};

}  // namespace gm

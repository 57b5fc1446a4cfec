#pragma once
// Packs and their bookkeeping: VIP points, recharge total, purchase counters.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class Purchaser : public Comp<Purchaser> {
public:
    int vip = 0;                  // VIP points
    int checker = 0;              // player key "vv": level-band offer shown (2)
    std::string contentcode;      // the creator code entered
    int freepack = 0, updtpackint = 0, firsts = 0;
    float rechargevalue = 0;      // whole number: the recharge total
    std::vector<float> pack = std::vector<float>(13, 0);    // player keys pack0..pack12
    std::vector<float> pack2 = std::vector<float>(5, 0);    // player keys pack20..pack24

    // Pack panels and the level-band offer; built with the shop.
    void rdy() {}
};

}  // namespace gm

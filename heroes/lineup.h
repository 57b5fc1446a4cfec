#pragma once
// The attack and defence lineups: nine positions each, holding a roster slot or -1.
#include <vector>

#include "platform/scene.h"

namespace gm {

class smhero;

class lineup : public Comp<lineup> {
public:
    int sync = 0;             // 0: the defence lineup follows the attack lineup
    std::vector<int> lineupindex = std::vector<int>(9, -1);
    std::vector<int> lineupdefense = std::vector<int>(9, -1);
    std::vector<Ref<smhero>> sm;   // the nine position cells, cell i for position i

    // Built with the lineup screen: places the cells after the load; picks slot p for a position.
    void pofs() {}
    void rdy(int /*p*/) {}
};

}  // namespace gm

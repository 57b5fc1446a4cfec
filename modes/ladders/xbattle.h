#pragma once
// The X-battle: 200 stages of mode 18 against lineups of X heroes fixed by the stage
// number. A won stage pays experience and a Dark Ingot, or a Magic Book on every 50th.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "modes/ladders/ladderparts.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class herochoice;
class inventory;

class xbattle : public Comp<xbattle>, public battlemode {
public:
    static constexpr int modenumber = 18;   // its battles' `battletype`
    static constexpr int kStages = 200;

    int xbattlest = 0;   // the stage to fight next; 201 when cleared

    // The hand-made lineups of stages 46 to 75, and those of stages 100 and 200 (scene data).
    std::vector<std::vector<int>> table;   // entry s - 46
    std::vector<int> lineup100, lineup200;

    Ref<Label> showstage;
    ObjRef battleob, cleared;
    ObjRef error;                 // its message panel
    std::string needsx;           // said when the lineup holds no hero it fields
    Ref<Image> rewza;
    ladder::strip rewob;

    Ref<inventory> inv;
    Ref<database> data;
    Ref<battlesys> bm;
    Ref<herochoice> heroc;

    // The hero kinds of stage s, in spawn order.
    std::vector<int> lineupof(int s) const;

    void refresh();
    void battle();
    void setnemeies();
    void summon();
    void won();

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    void won(battlesys&) override { won(); }
};

}  // namespace gm

#pragma once
// Training: 25 beginner stages against boars in battle mode 8, nine random boars on four
// stages of five and one enlarged boss boar on every fifth. A won stage pays 4 gems books,
// the stage's item and 500 experience per stage number; after stage 25 it is cleared.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "modes/ladders/ladderparts.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class hero;
class herochoice;
class inventory;
class ygettconstant;

class training : public Comp<training>, public battlemode {
public:
    static constexpr int modenumber = 8;   // its battles' `battletype`
    static constexpr int kStages = 25;

    int trainindex = 0;   // stages won, 0..25

    std::vector<Ref<hero>> boars;       // templates 0..4
    ListRows<ObjRef> mons;              // the stage pictures, 26
    Ref<Label> showstage;
    Ref<Image> showrew;
    Ref<Label> showrew2;
    ladder::strip rew1, rew2;
    ObjRef cleared, battleob, error;

    Ref<database> data;
    Ref<inventory> inv;
    Ref<battlesys> bm;
    Ref<herochoice> heroc;
    Ref<ygettconstant> yget;

    // The item of stage s (1..25): its counter, amount and result frame.
    struct item {
        int counter, amount, frame;
    };
    static item itemof(int s);

    void open();
    void draw();
    void battle();
    void win();

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool bossstage() const override { return (trainindex + 1) % 5 == 0; }
    void won(battlesys&) override { win(); }

private:
    bool opened_ = false;
};

}  // namespace gm

#pragma once
// The one-hero army: ten stages of mode 12, one chosen hero against five copies of the
// stage's enemy (the player level picks the enemy list). A win offers three rolled rewards
// of which the player takes one. A period lasts two load days; a run-out period puts the
// ladder back to stage 1.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class herochoice;
class heroinv;
class inventory;
class raidshow;
class ygettconstant;

class oneheroarmy : public Comp<oneheroarmy>, public battlemode {
public:
    static constexpr int modenumber = 12;   // its battles' `battletype`
    static constexpr int kStages = 10;

    int oneman = 0;           // current stage; 11 when all ten are won
    int timeoha = 0;          // the period: 2 on a reset day, 1 on the next load day
    int choosenhero = -1;     // roster slot of the chosen hero, below 0 none

    // Enemy hero kinds of stages 1..10 for the five player-level bands (scene data).
    std::vector<std::vector<int>> enemies;
    std::vector<int> rews;    // the offers of the last win, reward kinds 0..12

    std::vector<ObjRef> stands;        // 0 the chosen hero, 1 the stage enemy
    std::vector<ObjRef> temps;         // the models on them
    Ref<Label> showstage, showtimeleft, showlvl;
    ObjRef battleob, cleared, notfz;
    Ref<Image> heropic, bg;
    ObjRef choose;                     // the pick list
    ObjRef error;
    ObjRef rewmune;
    std::vector<Ref<Image>> rewpic, rewbg;
    std::vector<Ref<Label>> showam;

    Ref<database> data;
    Ref<gm::heroinv> heroinv;
    Ref<herochoice> heroc;
    Ref<battlesys> bm;
    Ref<inventory> inv;
    Ref<gm::raidshow> raidshow;
    Ref<ygettconstant> yget;

    // The player-level band 1..5, 0 above 300.
    static int bandof(float level);
    // Reward kind k at band b: counter, amount, icon and frame; counter -1 pays nothing.
    struct reward {
        int counter = -1, amount = 0, icon = 0, frame = 0;
    };
    static reward rewardof(int kind, float level);

    void resetmode();
    void open();
    void updt();
    void openpick();
    void choosehero(int slot);
    void battle();
    void rollrew();
    void claim(int offer);

    // Its battles on the battle screen.
    void won(battlesys&) override { rollrew(); }

private:
    bool created_ = false;
    void create();
    int enemykind() const;
    void model(size_t standat, int kind, int form, bool turned);
};

}  // namespace gm

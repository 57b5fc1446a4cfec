#pragma once
// A hero's two runes: 1 gives damage reduction once the hero is above level 100, 2 a
// damage boost above level 300; each rune level is worth 0.25 %. The rune panel of the
// hero screen and its detail panel, where runes are unlocked and raised with ores (tap or
// hold).
#include <array>
#include <string>
#include <vector>

#include "core/holdrepeat.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class heroinv;
class inventory;
class ygettconstant;

class runes : public Comp<runes> {
public:
    // Rune step: lvl div 50, 0 for every level below 50.
    static int getier(int index);
    // Rune cap, 50 per grade tier 1..8; 0 for any other value.
    static int getmax(int herograde);
    // Ores for the level after lvl: 10 x (lvl div 50) + 10.
    static int getcost(int lvl);
    // Whether a rune can be unlocked and raised at hero level herolvl: index 0 is rune 1
    // (from level 101), any other index rune 2 (from level 301).
    static bool isopen(int index, int herolvl);
    // The detail panel's percentage, "+0.25%" at level 1 .. "+100%" at 400, without the
    // rune's name text that follows it.
    static std::string getperctext(int lvl);

    int savedindex = 0;       // roster slot the panel shows
    int saverunez = 0;        // rune of the detail panel: 0 rune 1, any other value rune 2
    HoldRepeat hold;          // the upgrade control's hold (lvlupspam, lvlupspambool)

    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<database> data;
    Ref<ygettconstant> yget;

    // Scene data: frame sprites by rune step (both runes), icon sprites by step per rune.
    std::vector<std::string> bgs, icons1, icons2;
    Color orange;

    // Rune panel: frame, icon and level label, lock marker, unlock control and shown group.
    Ref<Image> showbgs, showicons, showbgs2, showicons2;
    Ref<Label> shows2, shows3;
    ObjRef locked, unlockob, showsz, locked2, unlockob2, showsz2;
    Ref<Particles> unpar, unpar2;
    // Detail panel.
    ObjRef runestats;
    std::array<Ref<Label>, 4> shows;     // stock of ores, level, percentage, cost
    std::array<Ref<Image>, 2> showspic;  // frame and icon
    ObjRef upgrade, max;
    Ref<AudioSource> upaud;
    Ref<Particles> uppar;
    ObjRef error;

    void showui(int target);
    void unlock();
    void unlock2();
    void showequipment(int index);
    void checker1();
    void upgradeitem();
    void openlvlup();
    void closelvlup();
    void updz();
    void close();

    void update(float dt) override;
    void onDestroy() override;

private:
    int* level(int r) const;        // level of rune r (0 or 1) in `savedindex`
    int chosen() const { return saverunez == 0 ? 0 : 1; }
    int cap() const;
    void unlockrune(int r);
    void save();                    // ores counter and the chosen rune's level
    void endhold();
    void percentage();
};

}  // namespace gm

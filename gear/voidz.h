#pragma once
// Void artifacts: the kind tables, the stock counted per kind, the artifact slot of the
// hero screen and the stock screen with its details panel. A kind 0..31 raises stat
// kind mod 4 (health, attack, defence, speed) at level kind div 4 by a fixed percentage;
// kinds outside 0..31 give nothing. An artifact on a hero is not counted in the stock.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class heroinv;
class inventory;
class mainhero;

class voidz : public Comp<voidz> {
public:
    static constexpr int kinds = 32;

    // Stat of a kind, 0..3; a negative kind comes back unchanged.
    static int reducer(int kind);
    // Level of a kind, kind div 4; odd levels are drawn with a star.
    static int getlevel(int kind);
    // Frame grade: 0 for 0-7, 1 for 8-15, 2 for 16-23, 3 for 24-31, 0 otherwise.
    static int getier(int kind);
    // Percentage text of a kind of that stat, such as " +10%"; empty for any other kind.
    static std::string getstatshp(int kind);
    static std::string getstatsdps(int kind);
    static std::string getstatsdef(int kind);
    static std::string getstatsspd(int kind);
    // Percentage of a kind's own stat; 0 outside 0..31.
    static int getperc(int kind);
    // Battle factor on the matching stat, 1 + percentage / 100 in 32-bit floats.
    static float getfactor(int kind);
    // Sale price in ancient stones; 0 outside 0..31.
    static int getgsell(int kind);

    // The hero screen's artifact slot is drawn from account level 40.
    static bool slotopen(float level);
    // Whether the stock screen shows a kind at this account level.
    static bool kindopen(int kind, float level);

    std::vector<int> voidzowned = std::vector<int>(kinds, 0);   // player keys void/voidzowned<i>
    int choosenone = 0;       // kind last picked on the stock screen

    Ref<database> data;
    Ref<gm::heroinv> heroinv;
    Ref<herochoice> heroc;    // the account level
    Ref<mainhero> main;       // the selected slot and its stat labels
    Ref<inventory> inv;       // ancient stones

    // Stock screen, its tiles made when first shown or looked into: count labels (they
    // follow the counts once the record is in, dvfrvrs), owned and none-owned looks by
    // kind. What they show is kept for tiles made later.
    ListRows<Ref<Label>> showams;
    std::vector<std::string> amtexts = std::vector<std::string>(kinds, "x0");
    bool amsread = false;
    LateShows havesome, nosome;
    // The hero screen's artifact slot.
    Ref<Image> showbg, showpic;
    ObjRef star, equipped, unequipped;
    // Details panel.
    ObjRef menuz;
    Ref<Image> bg1, pic1;
    Ref<Label> showstats1;
    ObjRef starob, parentbutz, equip, back;
    Ref<Label> showsellam;
    Ref<AudioSource> sellaud;
    ObjRef error;
    // Scene data: frames by frame grade, pictures by kind.
    std::vector<std::string> bgs, voidpics;

    void addvoid(int kind);
    void deductvoid(int kind);
    void getvoidz(int slot);
    void equipvoid();
    void unequipvoid();
    void showequipped();
    void showstuff(int kind);
    void sellf();
    void confirmsellf();
    // After the player record is in memory: binds the count labels, redraws the stock.
    void dvfrvrs();
    void setui();

private:
    int selected() const;               // the hero screen's slot, -1 when there is none
    void savecount(int kind);
    void setcount(int kind, int n);
    void drawkind(const Ref<Image>& frame, const Ref<Image>& pic, const ObjRef& staro, int kind);
    std::string stattext(int kind) const;
    void refuse();
};

}  // namespace gm

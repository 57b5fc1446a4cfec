#pragma once
// The dark rift: a run is one battle against the phased boss "Dark Rift", paid with the
// day's chance or 20 battle energy; it pays awaken books and account experience by the
// phase reached, won or lost. Its repeat always pays with energy.
#include <string>

#include "battle/battlemode.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class chestcap;
class database;
class hero;
class herochoice;
class idlebattle;
class inventory;
class milestone;
class ygettconstant;

class darkrift : public Comp<darkrift>, public battlemode {
public:
    static constexpr int modenumber = 20;  // its battles' `battletype`
    static constexpr int kCost = 20;       // battle energy of a run without the chance

    int riftchances = 0;      // dark-rift attempts left today

    Ref<hero> boss;           // the boss template
    Ref<Label> rewamount;
    Ref<Image> rewframe, rewicon;
    Ref<Label> showchances;
    ObjRef battleob, battlenergy;
    Ref<Label> showres;       // battle energy
    ObjRef error, ban, auto_;

    Ref<inventory> inv;
    Ref<database> data;
    Ref<battlesys> bm;
    Ref<gm::milestone> milestone;
    Ref<herochoice> heroc;
    Ref<idlebattle> idle;
    Ref<gm::chestcap> chestcap;
    Ref<ygettconstant> yget;

    void start() override { refresh(); }

    void open();
    void battlen();
    void battlee();
    void battle();
    void summon();
    // The result with the boss phase reached.
    void won(int phase);
    void cancel();
    void autoon();
    void next2();
    void next();
    void refresh();

    // Awaken books for the phase reached.
    static int books(int phase);

    // Its battles on the battle screen.
    // Paid by the boss phase reached, won or lost.
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }
    void quit(battlesys&) override { cancel(); }

private:
    std::string text(int n) const;
    void save(const std::string& key, double value);
};

}  // namespace gm

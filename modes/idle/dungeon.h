#pragma once
// The dungeon: nine dungeons that open with the account level. A run is one battle of
// three waves of nine monsters, paid with a daily chance or 6 battle energy; every
// cleared wave pays one draw of skill books, and the run can repeat itself.
#include <string>
#include <vector>

#include "modes/idle/resourcemode.h"
#include "platform/media.h"

namespace gm {

class Purchaser;

class dungeon : public Comp<dungeon>, public resourcemode {
public:
    static constexpr int modenumber = 2;   // its battles' `battletype`
    static constexpr int kDungeons = 9;
    static constexpr int kCost = 6;        // battle energy of a run without a chance
    // Account levels that open dungeons 2 to 9.
    static constexpr int kOpens[kDungeons - 1] = {40, 60, 80, 100, 130, 160, 200, 240};

    int dungchances = 0;      // dungeon attempts left today
    int tempas = 0;           // the dungeon being run, 0..8
    int savedwave = 0;        // wave of the running dungeon battle, 1 at its start, 4 once cleared

    // The rows' chance labels (made so far, and their last text), chance controls and energy
    // controls, by dungeon. The rows' contents are made when the panel is first shown or a row
    // looked into; what was shown and written before is kept for them.
    std::vector<Ref<Label>> shows;
    std::string showtext;
    bool showwritten = false;
    LateShows battleob, energyob;
    LateShows locked;     // lock marks of dungeons 2..9
    LateShows unlocked;   // open marks of dungeons 2..7
    // Reward slots: health, attack, defence and speed books.
    struct slot {
        ObjRef ob;
        Ref<Image> frame, icon;
        Ref<Label> amount;
    };
    std::vector<slot> rews;
    Ref<AudioSource> newwaveaud;

    Ref<Purchaser> purch;

    void start() override { refresh(); }

    void open();
    // The entries of dungeons 1..9, behind both controls of a row.
    void battle1() { entry(1); }
    void battle2() { entry(2); }
    void battle3() { entry(3); }
    void battle4() { entry(4); }
    void battle5() { entry(5); }
    void battle6() { entry(6); }
    void battle7() { entry(7); }
    void battle8() { entry(8); }
    void battle9() { entry(9); }
    void entry(int n);
    void battle();
    // Nine monsters of enemy set 1..7 into the engine's enemy list: the idle campaign's role
    // lists of that band, entries 0 and 1.
    void sum1() { draw(1); }
    void sum2() { draw(2); }
    void sum3() { draw(3); }
    void sum4() { draw(4); }
    void sum5() { draw(5); }
    void sum6() { draw(6); }
    void sum7() { draw(7); }
    void draw(int set);
    void goes();
    void checkerwaveend();
    void won();
    void next2();
    void next();
    // The chance display.
    void refresh();

    // The chance label's suffix by VIP points.
    static std::string suffix(int vip);

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool laterwave() const override { return savedwave != 1; }
    wave refill(battlesys& bm) override;
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }
};

}  // namespace gm

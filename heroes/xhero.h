#pragma once
// The X-hero forge: sacrifices of resources fill the X-bar two points at a time; a full
// bar forges the X hero on view through fourteen timed phases and adds it after 25 s.
// The bar drains in memory only, so the stored bar stays full until the finish.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class heroinv;
class inventory;
class ygettconstant;

class xhero : public Comp<xhero> {
public:
    static constexpr int firstkind = 40;   // X kinds are 40 .. 54
    static constexpr int kinds = 15;

    int xbar = 0;             // 0..100, stored under the player key "xbar"
    int savedindex = 0;       // the X kind on view: firstkind + savedindex

    ListRows<Ref<Label>> showres;          // counter label of each sacrifice
    ListRows<Ref<Particles>> pars;         // effect of each sacrifice
    Ref<AudioSource> aud, aud2;
    Ref<Image> barfill;
    Ref<Label> showbar;
    ObjRef summonob;          // the summon control, shown with a full bar
    ObjRef stand, tempob;     // where the figure on view stands, and the figure
    ObjRef stand2, tempob2;   // where the result figure stands, and that figure
    ObjRef anip;              // the result view, with an Animator
    Ref<Particles> sumaud;    // the result effect
    ObjRef ban;               // blocking overlay, raised by a forge
    Ref<Button> butz;         // the close control of the result
    ObjRef error;             // refusal panel with a child label

    Ref<gm::heroinv> heroinv;
    Ref<inventory> inv;
    Ref<database> data;
    Ref<battlesys> bm;        // hero templates provide the figures
    Ref<ygettconstant> yget;

    void open();
    void next();
    void back();
    void choose();
    void sacrifice1();
    void sacrifice2();
    void sacrifice3();
    void sacrifice4();
    void sacrifice5();
    void sacrifice6();
    void sacrifice7();
    void sacrifice8();
    void summon();
    void phase1();
    void phase2();
    void phase3();
    void phase4();
    void phase5();
    void phase6();
    void phase7();
    void phase8();
    void phase9();
    void phase10();
    void phase11();
    void phase12();
    void phase13();
    void phase14();
    void finishdat();
    void endz();
    void closes();
    void smallupdate();

    void start() override;
    void update(float dt) override;

private:
    struct cost {
        int* counter;           // null for the four item books
        int amount;
        const char* refusal;
    };
    cost costof(int k);
    int shownamount(int k) const;   // what label k - 1 shows
    void sacrifice(int k);
    void phase(int n);
    void drawcounter(int k);
    void refuse(const std::string& text);
    Object* figure(Object* at, float scale);
};

}  // namespace gm

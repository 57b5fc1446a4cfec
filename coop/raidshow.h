#pragma once
// The hero-pick dialog: one tile per roster hero, in the roster grid's order and look. A
// tile hands its roster slot to the screen that asked for a hero (raidsmsm). The dialog
// also draws the hero card of a world-raid room member.
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class herochoice;
class heroinv;
class raidsmsm;
class smhero;
class worldbattle;
class ygettconstant;

class raidshow : public Comp<raidshow> {
public:
    ObjRef shows;                        // the dialog
    ObjRef smparent;                     // the pick tiles sit under it
    std::vector<Ref<raidsmsm>> sms;      // collected at each opening
    ObjRef smzparent;                    // the roster grid cells sit under it
    std::vector<Ref<smhero>> smh;        // collected at each opening
    Ref<worldbattle> wb;                 // the member card's values
    Ref<battlesys> bm;                   // the unit templates by hero kind
    Ref<gm::heroinv> heroinv;
    Ref<herochoice> heroc;               // portraits by kind
    Ref<ygettconstant> yget;
    ObjRef card;                         // the member card
    std::vector<Ref<Label>> showtez2;    // health, attack, defence, speed, awaken lines
    Ref<Image> pic, bg;                  // the card's portrait and grade background
    ObjRef askedby;                      // the panel that opened the dialog when it says so

    // Opens the dialog with one tile per roster hero.
    void opencharchoice();
    // The same for `panel`, to which the picks then go while it is shown.
    void openfor(const ObjRef& panel);
    // The card of the hero on world-raid member row `x` (0..2).
    void showz(int x);
    void close();
};

}  // namespace gm

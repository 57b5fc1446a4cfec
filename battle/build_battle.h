#pragma once
// The battle screen object "battle" (hidden until a battle, shown as the battle menu) with
// its controller and the mode table from battle.json. Children:
//   templates (hero templates, one per kind, then the monsters), auto (indicator), autoswitch,
//   speed0..speed2 (indicators; tapping one passes to the next speed),
//   field (units are placed here), posally/0..8, posally2/0..8, posenemy/0..8,
//   posenemy2/0..8, center/0..N (entry 2 the boss point), one, two (round label anchors), round (label), wave (label),
//   music (source), bg (image), starts (start banner with its sound), marker,
//   portraits/portrait0..N (heromini; children pic, frame/morale, badge/count, ready,
//   defeated), skilldisc (popup) / skilldisc/text, tick, skillcast, ree2, quit,
//   bosshp (bar; children health, skill), layers (floating texts), effects (templates:
//   takedmg, stunob, revpar, awaken0..awaken6).
// Beside it "battleend", which stays up when the battle screen closes: win and lose (end
// animations with their sounds) and rew5 (the event-key notice).
#include "platform/scene.h"

namespace gm {

class battlesys;
class settings;

// Throws DataError naming battle.json and the entry when the mode table is malformed.
Ref<battlesys> buildBattle(Scene& scene, const Ref<settings>& set);

// What the controller reaches of the hub, set once the hub is built.
struct battlelinks {
    ObjRef normamenu;
    Ref<class database> data;
    Ref<class herochoice> heroc;
    Ref<class items> items;
    Ref<class heroinv> heroinv;
    Ref<class lineup> lineup;
    Ref<class mainhero> main;
    Ref<class skillsdisc> skilldis;
    Ref<class ygettconstant> yget;
    Ref<class idlebattle> idle;
};
void linkBattle(battlesys& bm, const battlelinks& l);

}  // namespace gm

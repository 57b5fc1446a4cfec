#pragma once
// The battle screen object "battle" (hidden until a battle) with its controller, the hero
// templates under "battle/templates", the auto indicator "battle/auto" with its switch
// "battle/autoswitch" and the speed indicators "battle/speed0".."battle/speed2".
#include "platform/scene.h"

namespace gm {

class battlesys;
class settings;

Ref<battlesys> buildBattle(Scene& scene, const Ref<settings>& set);

}  // namespace gm

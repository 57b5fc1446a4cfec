#pragma once
// What the dungeon, the mines and the dark rift share of a run's entry and repeat. Each
// mode is its own component and calls these steps itself; nothing here holds state.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class battlesys;
class herochoice;
class idlebattle;

namespace resourcerun {

// The chance controls show while chances remain, the energy controls otherwise.
void showentry(const std::vector<ObjRef>& chance, const std::vector<ObjRef>& energy, int chances);

// A refused entry: the message in the mode's error panel, with its animation.
void refuse(const ObjRef& error, const std::string& text);

// The common end of a result: with auto-repeat on, the level check, the blocker and the
// repeat's two steps by name on `mode` (next2 at 1 s, next at 2.5 s). Off, nothing.
void commonend(Component& mode, const ObjRef& autoob, const ObjRef& ban, herochoice* heroc, Fn next2, Fn next);

// The repeat's first step: the engine's win panel stops and its reward holder hides.
void clearwin(battlesys* bm);

// No run starts while the player's first idle battle is still ahead (said in the mode's
// message panel `error`), nor while a battle is on the screen (its controls stay within
// reach behind it).
bool held(const Ref<idlebattle>& idle, const battlesys* bm, const ObjRef& error);

// A scale times a factor on every axis.
inline Vec3 scaled(const Vec3& v, float f) { return {v.x * f, v.y * f, v.z * f}; }

// The first object under `o` (itself included, hidden ones too) that carries the marker
// of reward holders and boss extras; null when none does.
Object* firstmarked(Object* o);

}  // namespace resourcerun
}  // namespace gm

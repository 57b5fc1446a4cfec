#pragma once
// The hub's part of the scene "Main": the hub and its feature components, the battle
// view, the load and load-error panels, the notice, the no-connection mark, the blocking
// screens and the writer template, with the references between them.
#include "platform/scene.h"

namespace gm {

class database;
class checko;
struct StartScene;

struct hubparts {
    Ref<database> hub;        // object "database"
    Ref<checko> watcher;      // object "mainob/checko"
};

// Takes from the start screen the records, the texts, the battle screen (the battle
// view and the idle battles' controller) and the start screen that the hub replaces.
hubparts buildHub(Scene& scene, const StartScene& start);

}  // namespace gm

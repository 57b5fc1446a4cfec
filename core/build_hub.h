#pragma once
// The hub's part of the scene "Main": the hub and its feature components, the battle
// view, the load and load-error panels, the notice, the no-connection mark, the blocking
// screens and the writer template, with the references between them.
#include "platform/scene.h"

namespace gm {

class data;
class data1;
class database;
class checko;

struct hubparts {
    Ref<database> hub;        // object "database"
    Ref<checko> watcher;      // object "mainob/checko"
};

// `startob` is the start screen that the hub replaces.
hubparts buildHub(Scene& scene, data& server, data1& local, Object* startob);

}  // namespace gm

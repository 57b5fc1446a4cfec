#pragma once
// What the start screen gives the hub's builders: its records, texts, settings and battle
// screen (built by app/build_start.h).
#include "platform/scene.h"

namespace gm {

class accounts;
class battlesys;
class data;
class data1;
class events;
class scenetransition;
class settings;
class translation;
class ygettconstant;

struct StartScene {
    Ref<data> server;
    Ref<data1> local;
    Ref<ygettconstant> yget;
    Ref<translation> trans;
    Ref<events> ev;
    Ref<accounts> acc;
    Ref<scenetransition> sce;
    Ref<settings> sett;
    Ref<battlesys> bm;
    ObjRef startob;
    ObjRef settingsob;
};


}  // namespace gm

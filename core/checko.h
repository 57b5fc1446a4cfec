#pragma once
// The session watcher: second session, service-state poll, guild presence; owns the
// maintenance, update-required and second-session screens.
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class checko : public Comp<checko> {
public:
    Ref<Label> showm;      // maintenance notice text
    ObjRef maint;          // maintenance screen
    ObjRef update;         // update-required screen
    ObjRef dupez;          // second-session screen
    ObjRef banz;           // banned screen
};

}  // namespace gm

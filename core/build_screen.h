#pragma once
// A component's screen as several hub features build it: a hub control "enter" that shows
// the screen and opens the component, and the screen's "close" control.
#include <string>

#include "platform/build.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

// The hidden screen "screen" under `root`, opened by "enter" (captioned `caption`), which
// also calls `open` of `ref` while it exists; its "close" hides it again.
template <class T>
Object& enteredscreen(Object& root, const Ref<T>& ref, const std::string& caption) {
    Object& screen = hidden(root, "screen");
    const ObjRef screenref(screen);
    Object& enter = root.addChild("enter");
    label(enter, "text", caption);
    enter.add<Button>([ref, screenref] {
        show(screenref);
        if (ref) ref->open();
    });
    Object& close = screen.addChild("close");
    label(close, "text", "Close");
    close.add<Button>([screenref] { show(screenref, false); });
    return screen;
}

}  // namespace gm

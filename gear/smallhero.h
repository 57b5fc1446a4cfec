#pragma once
// A small cell many screens reuse: a counter of the inventory grid, a marker cell, or a
// row of a chat list. The owner sets its index and uses its label and markers.
#include <functional>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class smallhero : public Comp<smallhero> {
public:
    int index = 0;            // row or slot number, set by the owner
    Ref<Label> showlevel;     // the cell's text: a count, a level or a number
    ObjRef heroob;            // marker (the inventory's selection highlight)
    ObjRef cancelo;           // second marker
    // A chat row: what its list does with a tap on row `index`.
    std::function<void(int index)> chatrow;

    // A tap on a chat row: opens the profile of the row's sender.
    void gocjhat();
};

// Chat row `i` under `list`: its text and its two markers under "content", hidden until the
// row holds a line.
smallhero& chatRowCell(Object& list, int i);

}  // namespace gm

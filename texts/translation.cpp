#include "texts/translation.h"

#include "core/checko.h"
#include "platform/engine.h"

namespace gm {

void translation::changelang(int y) {
    int& lang = local->i(7);
    if (y == lang) return;
    lang = y;
    translted.fill(false);
    if (ch) ch->setlang(y);
    irruglars();
    local->write(engine().device());
}

// The stray labels get their texts with the panel label table.
void translation::irruglars() {}

}  // namespace gm

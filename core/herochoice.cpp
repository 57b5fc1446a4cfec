#include "core/herochoice.h"

namespace gm {

void herochoice::start() {
    switch (tutorailstate) {
        case 0:
            show(idles, false);
            show(maintuts);
            show(charchoice);
            choosechar(0);
            break;
        case 1:
            show(idles, false);
            show(maintuts);
            show(tos);
            break;
        case 2:
            show(tut);
            break;
        default:
            break;
    }
}

}  // namespace gm

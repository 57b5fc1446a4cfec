#include "battle/battlesys.h"

#include "core/settings.h"

namespace gm {

void battlesys::goz() {
    data1& local = *set->local;
    if (local.i(5) == 1) show(auto_);
    for (size_t i = 0; i < spds.size(); ++i) show(spds[i], static_cast<int>(i) == local.i(6));
}

void battlesys::autoon() {
    show(auto_);
    set->local->i(5) = 1;
    set->writer();
}

void battlesys::autooff() {
    show(auto_, false);
    set->local->i(5) = 0;
    set->writer();
}

void battlesys::setspd() {
    for (size_t i = 0; i < spds.size() && i < 3; ++i) {
        if (shown(spds[i])) {
            set->local->i(6) = static_cast<int>(i);
            break;
        }
    }
    set->writer();
}

}  // namespace gm

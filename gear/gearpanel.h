#pragma once
// Small helpers shared by the gear panels: sprites by step, labels and images set through
// references that may be absent, and numbers read back from labels.
#include <charconv>
#include <string>
#include <vector>

#include "platform/widgets.h"

namespace gm::gearpanel {

// Sprite of a step; steps beyond the list keep its last sprite.
inline std::string pick(const std::vector<std::string>& list, int step) {
    if (list.empty()) return {};
    return list[static_cast<size_t>(step) < list.size() ? static_cast<size_t>(step) : list.size() - 1];
}

inline void settext(const Ref<Label>& l, std::string t) {
    if (l) l->setText(std::move(t));
}

inline void setsprite(const Ref<Image>& to, const Ref<Image>& from) {
    if (to && from) to->sprite = from->sprite;
}

// The number a label shows; 0 when it shows none.
inline int readnumber(const Ref<Label>& l) {
    if (!l) return 0;
    const std::string& t = l->text();
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

}  // namespace gm::gearpanel

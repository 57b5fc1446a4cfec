#pragma once
// Small helpers for the builders of the scene.
#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

// A child that starts hidden.
inline Object& hidden(Object& parent, std::string_view name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

// A child carrying a text label.
inline Ref<Label> label(Object& parent, std::string_view name, std::string text = {}) {
    return parent.addChild(name).add<Label>(std::move(text));
}

}  // namespace gm

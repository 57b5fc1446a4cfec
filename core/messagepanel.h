#pragma once
// The message panels of the screens: a panel object with an animation and a text label.
#include <string>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

// Puts `text` into the panel's label and plays the panel's animation.
inline void showmessage(const ObjRef& panel, const std::string& text) {
    if (!panel) return;
    panel->setActive(true);
    if (auto* label = panel->getInChildren<Label>()) label->setText(text);
    if (auto* anim = panel->get<Animation>()) anim->play();
}

}  // namespace gm

#pragma once
// The message panels of the screens: a panel object with an animation and a text label.
#include <string>

#include "platform/build.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

// Hides its panel once the panel's animation has played.
class messagehide : public Comp<messagehide> {
public:
    void update(float) override {
        if (auto* anim = object().get<Animation>(); anim && !anim->isPlaying()) object().setActive(false);
    }
};

// A hidden message panel under `parent`: a 2 s animation, hidden again when it has played,
// and a child label "text".
inline Object& messagepanel(Object& parent, const std::string& name = "error") {
    Object& e = hidden(parent, name);
    e.add<Animation>().clips["default"] = 2;
    e.add<messagehide>();
    e.addChild("text").add<Label>();
    return e;
}

// Puts `text` into the panel's label and plays the panel's animation.
inline void showmessage(const ObjRef& panel, const std::string& text) {
    if (!panel) return;
    panel->setActive(true);
    if (auto* label = panel->getInChildren<Label>()) label->setText(text);
    if (auto* anim = panel->get<Animation>()) anim->play();
}

}  // namespace gm

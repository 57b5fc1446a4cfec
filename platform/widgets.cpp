/*
 * Carries out presses, releases and taps on buttons, and stores label and input texts, calling
 * detail::noteShown() when what is shown changes.
 */
#include "platform/widgets.h"

#include "platform/labeltext.h"

namespace gm {

static void fire(const std::vector<Fn>& list) {
    auto copy = list;   // a handler may change the list
    for (auto& f : copy)
        if (f) f();
}

void Button::tap() {
    if (!usable()) return;
    press();
    release();
    // Asked again because a press or release handler may have hidden or disabled the button; then
    // no click follows.
    if (usable()) fire(onClick);
}

void Button::press() {
    if (!usable() || held_) return;
    held_ = true;
    scene().trackHeld(this);
    fire(onPress);
}

void Button::release() {
    if (!held_) return;
    held_ = false;
    if (alive()) scene().untrackHeld(this);
    fire(onRelease);
}

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: C3 A9 counts as one.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Label::setPlayerText(std::string t) {
    if (!player_ || t != text_) detail::noteShown();
    literal_ = literalRich(t);
    text_ = std::move(t);
    player_ = true;
    ++rev_;
}

void InputField::setText(std::string t) {
    if (characterLimit > 0) t.resize(cutPoint(t, static_cast<size_t>(characterLimit)));
    if (t == text_) return;
    text_ = std::move(t);
    detail::noteShown();
}

std::string InputField::shown() const { return password ? std::string(utf8Length(text_), '*') : text_; }

}  // namespace gm

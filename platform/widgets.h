#pragma once
// Interface widgets: text label, image, button, input field, scroll view.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class Label : public Comp<Label> {
public:
    Label() = default;
    explicit Label(std::string t) : text_(std::move(t)) {}
    // Kept exactly as set: colour tags like <color=#FF0000>..</color> and <br> included.
    const std::string& text() const { return text_; }
    // The game's own text: the front ends read its tags.
    void setText(std::string t) {
        if (player_ || t != text_) detail::noteShown();
        text_ = std::move(t);
        player_ = false;
        literal_.clear();
        ++rev_;
    }
    // Text a player wrote (a name, a chat line, as read from the database): the front ends
    // show it as it stands, tags as text, control characters left out.
    void setPlayerText(std::string t);
    bool playerText() const { return player_; }
    // Takes over another label's text, as game or player text as that label holds it.
    void copyText(const Label& o) {
        if (player_ != o.player_ || text_ != o.text_) detail::noteShown();
        text_ = o.text_;
        player_ = o.player_;
        literal_ = o.literal_;
        ++rev_;
    }
    // What the front ends read: the text, or the player's text made literal.
    const std::string& rich() const { return player_ ? literal_ : text_; }
    // For a pass that reads every shown label each frame in one of a few ways (a language):
    // whether it has read this one that way since its text last changed, so that it can pass
    // over it.
    bool readSinceChange(unsigned way) const { return read_ == mark(way); }
    void markRead(unsigned way) const { read_ = mark(way); }
    Color color;

private:
    std::string text_;
    bool player_ = false;
    std::string literal_;   // the player's text as rich text
    uint32_t mark(unsigned way) const { return rev_ * 4 + (way & 3); }
    uint32_t rev_ = 1;      // counts changes of the text
    mutable uint32_t read_ = 0;
};

class Image : public Comp<Image> {
public:
    Image() = default;
    explicit Image(std::string s) : sprite(std::move(s)) {}
    ShownValue<std::string> sprite;   // sprite name; lists of sprites are scene data
    Color color;
    float fill() const { return fill_; }
    // Clamped to 0..1; NaN (say health/maxhealth with maxhealth 0) reads as 0.
    void setFill(float f) {
        const float to = f > 0 ? (f < 1 ? f : 1) : 0;
        if (to == fill_) return;
        fill_ = to;
        detail::noteShown();
    }

private:
    float fill_ = 1;
};

class Button : public Comp<Button> {
public:
    Button() = default;
    explicit Button(Fn click) { onClick.push_back(std::move(click)); }
    ShownValue<bool> interactable{true};
    std::vector<Fn> onClick;     // a tap: press then release over the control
    std::vector<Fn> onPress;     // pointer down
    // Pointer up; also delivered when the control is hidden, disabled, covered or destroyed mid-hold
    // (at the start of the next frame, or at once when destroyed: the scene knows the held
    // ones, so that the others need no call when a scene is cleared).
    std::vector<Fn> onRelease;

    // Shown, enabled, interactable and not covered by a blocking panel.
    bool usable() const { return interactable && activeAndEnabled() && scene().reachable(object()); }
    // Input from the player (front ends and tests). Each does nothing while unusable.
    void tap();
    void press();
    void release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

class InputField : public Comp<InputField> {
public:
    const std::string& text() const { return text_; }
    // Cut to the character limit at a whole character, never inside a tag.
    void setText(std::string t);
    int characterLimit = 0;             // 0: no limit
    ShownValue<bool> password{false};  // shown masked
    std::string shown() const;          // what the screen shows
    std::vector<Fn> onEndEdit;
    // The player can type into it: shown, enabled, not covered by a blocking panel.
    bool usable() const { return activeAndEnabled() && scene().reachable(object()); }

private:
    std::string text_;
};

class ScrollView : public Comp<ScrollView> {
public:
    ObjRef content;                 // the rows live under this object
    float position = 1;             // 1 top, 0 bottom
};

// The common widgets live in their objects (Object::kInlineBytes).
static_assert(sizeof(Label) <= Object::kInlineBytes && sizeof(Button) <= Object::kInlineBytes &&
              sizeof(Image) <= Object::kInlineBytes);

// Number of UTF-8 code points in a text.
size_t utf8Length(const std::string& s);

}  // namespace gm

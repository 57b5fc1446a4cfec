/*
 * Tells why a control cannot be used by a chain of tests, the first that fails giving the reason;
 * the last ones need the terminal's captions, which are loaded once and kept.
 */
#include "app/reach.h"

#include "app/console_captions.h"
#include "app/console_screen.h"

namespace gm {

Reach::Reach(Engine& engine) : engine_(engine) {}
// Defined here because the header only forward-declares Captions, and unique_ptr needs the full
// type to delete it.
Reach::~Reach() = default;

namespace {

std::string hiddenBy(const Object& o) {
    // The nearest inactive object is named: with `a` and `a/b` both off, `a/b/c` is hidden by
    // `a/b`.
    for (const Object* a = &o; a; a = a->parent())
        if (!a->activeSelf()) return a == &o ? "is hidden" : "is hidden (by '" + a->path() + "')";
    return "is hidden";
}

}  // namespace

std::string Reach::whyNot(const Object& o) {
    const Button* b = o.get<Button>();
    const InputField* f = o.get<InputField>();
    if (!b && !f) return "is not a control";
    if (!o.activeInHierarchy()) return hiddenBy(o);
    if (b && !b->enabled) return "has its button disabled";
    if (f && !f->enabled) return "is disabled";
    if (b && !b->interactable) return "is not interactable";
    if (const Object* by = engine_.scene().coveredBy(o)) return "is covered by '" + by->path() + "'";
    // A kept error stops later questions from trying the load again.
    if (!captions_ && captionsError_.empty()) {
        try {
            captions_ = std::make_unique<Captions>(Captions::forMainScene(engine_));
        } catch (const std::exception& e) {
            captionsError_ = e.what();
        }
    }
    if (!captions_) return "cannot be looked for: the terminal's captions do not load (" + captionsError_ + ")";
    if (!controlOnScreen(o, captions_.get())) return "is not on the screen (no front end shows it)";
    // Listed and usable: the screen numbers it.
    if (b ? !b->usable() : !f->usable()) return "is shown but cannot be used";
    return {};
}

}  // namespace gm

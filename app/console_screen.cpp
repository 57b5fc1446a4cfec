#include "app/console_screen.h"

#include <algorithm>
#include <array>

#include "battle/hero.h"
#include "platform/labeltext.h"

namespace gm {

namespace {

std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

void addLines(std::string& out, const std::string& text, const std::string& indent) {
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        out += indent + text.substr(start, nl - start) + "\n";
        if (nl == std::string::npos) return;
        start = nl + 1;
    }
}

// A bar as text: ten cells filled as drawn, and the percentage.
std::string bar(const Image* img) {
    const float f = img ? std::clamp(img->fill(), 0.0f, 1.0f) : 0.0f;
    const int cells = static_cast<int>(f * 10 + 0.5f);
    return "[" + std::string(static_cast<size_t>(cells), '#') + std::string(static_cast<size_t>(10 - cells), '-') + "] " +
           std::to_string(static_cast<int>(f * 100 + 0.5f)) + "%";
}

struct Reader {
    const Captions* captions = nullptr;
    int* marks = nullptr;   // counts the notice marks instead of reading them (a badge)
    Screen screen;
    std::string body;
    int next = 1;

    std::string pictureOf(const Object& o) const {
        const Image* img = captions ? o.get<Image>() : nullptr;
        return img && img->enabled ? captions->picture(img->sprite) : std::string();
    }

    // An item's icon beside its name (a bag cell): the name (or the caption that stands in
    // for an empty one) says what it shows.
    static bool namedIcon(const Object& o) {
        if (o.name() != "icon" || !o.parent()) return false;
        const Object* name = o.parent()->child("name");
        return name && name->get<Label>();
    }

    // What an object shows itself: its mark, its captioned picture, then its enabled labels.
    void ownTexts(const Object& o, std::vector<std::string>& out) const {
        if (captions && captions->mayMark(o.name())) {
            if (std::string m = captions->mark(o.path()); !m.empty()) {
                // A notice dot ("notf..."): something waits inside.
                if (marks && o.name().starts_with("notf")) ++*marks;
                else out.push_back(std::move(m));
            }
        }
        if (std::string pic = pictureOf(o); !pic.empty() && !namedIcon(o)) out.push_back(std::move(pic));
        // Through the scene's answers by type: most components are not labels, and a
        // failed cast is dear.
        for (auto& c : o.components())
            if (const Label* l = detail::componentAs<Label>(c.get()); l && l->enabled) {
                std::string t = visibleText(l->rich());
                if (!t.empty()) out.push_back(std::move(t));
            }
    }

    static bool isControl(const Object& o) { return o.get<Button>() || o.get<InputField>(); }

    // Shown texts of a control's subtree, in scene order; a control inside it speaks for itself.
    void textsOf(const Object& o, std::vector<std::string>& out) const {
        if (!o.activeSelf()) return;
        ownTexts(o, out);
        for (auto& ch : o.children())
            if (!isControl(*ch)) textsOf(*ch, out);
    }

    // The shown controls inside a control, outermost first, in scene order. Each is named
    // after the control it stands in ("Igraine Lv. 150: Mark for break"), so that the
    // same control of two list rows reads apart.
    void nestedControls(Object& o, const std::string& outer) {
        for (auto& ch : o.children()) {
            if (!ch->activeSelf() || ch->overrideSorting) continue;
            if (isControl(*ch)) control(*ch, ch->get<Button>(), ch->get<InputField>(), outer);
            else nestedControls(*ch, outer);
        }
    }

    // What a control reads, each text apart; false when it is left off the screen.
    bool controlTexts(const Object& o, const std::string& path, std::vector<std::string>& texts) const {
        if (captions) {
            if (std::string named = captions->control(path); !named.empty()) texts.push_back(std::move(named));
        }
        textsOf(o, texts);
        if (texts.empty() && captions) {
            if (captions->unlistedWhenEmpty(path)) return false;
            if (std::string none = captions->empty(path); !none.empty()) texts.push_back(std::move(none));
        }
        return true;
    }

    void control(Object& o, Button* b, InputField* f, const std::string& outer = {}) {
        std::vector<std::string> texts;
        const std::string path = o.path();
        if (!controlTexts(o, path, texts)) return nestedControls(o, outer);
        Control c;
        c.object = &o;
        c.button = b;
        c.input = f;
        for (auto& t : texts) {
            c.caption += (c.caption.empty() ? "" : " ") + oneLine(t);
            screen.labels.push_back(t);
        }
        // A control with nothing to read is named by the path a command can use.
        if (c.caption.empty()) c.caption = path;
        if (!outer.empty()) c.caption = outer + ": " + c.caption;
        if (texts.size() != 1 || !outer.empty()) screen.labels.push_back(c.caption);   // as one line, too
        const bool usable = (b ? b->usable() : f->usable()) && !(pages && pages->coveredBy(o));
        if (usable) c.number = next++;
        std::string line = "  " + (usable ? "[" + std::to_string(c.number) + "] " : std::string("[-] ")) + c.caption;
        if (f) line += ": " + (f->text().empty() ? "____" : withoutControls(f->shown()));
        body += line + "\n";
        const std::string caption = c.caption;
        screen.controls.push_back(std::move(c));
        nestedControls(o, caption);
    }

    const Object* panel = nullptr;   // the panel being read; panels of their own inside it wait
    const PageStack* pages = nullptr;

    bool ownPage(const Object& o) const {
        if (!pages || &o == panel) return false;
        for (auto& s : pages->shown()) {
            if (s.object == &o) return true;
            for (const Object* p : s.parts)
                if (p == &o) return true;
        }
        return false;
    }

    void visit(Object& o) {
        if (!o.activeSelf() || (o.overrideSorting && &o != panel) || ownPage(o)) return;
        Button* b = o.get<Button>();
        InputField* f = o.get<InputField>();
        if (b || f) return control(o, b, f);   // its labels are its caption
        std::vector<std::string> texts;
        ownTexts(o, texts);
        // A picture names the count or text beside it: one line, "Common Book 21".
        if (texts.size() > 1 && !pictureOf(o).empty()) {
            std::string line;
            for (auto& t : texts) line += (line.empty() ? "" : " ") + oneLine(t);
            texts.push_back(line);
            body += "  " + line + "\n";
            for (auto& t : texts) screen.labels.push_back(std::move(t));
        } else {
            for (auto& t : texts) {
                addLines(body, t, "  ");
                screen.labels.push_back(std::move(t));
            }
        }
        // Battle units read side by side, each as one line: name, health and skill bars.
        std::vector<const hero*> sides[2];
        for (auto& ch : o.children()) {
            if (!ch->activeSelf()) continue;   // hidden: nothing under it reads
            if (const hero* h = ch->get<hero>()) {
                sides[h->extravalue == 0 ? 0 : 1].push_back(h);
                continue;
            }
            visit(*ch);
        }
        for (int side = 0; side < 2; ++side) {
            if (sides[side].empty()) continue;
            const std::string heading = captions ? captions->side(side) : side == 0 ? "Your team" : "Enemies";
            body += "  " + heading + "\n";
            screen.labels.push_back(heading);
            for (const hero* h : sides[side]) {
                screen.units.emplace_back(*h);
                const Label* lv = h->showlevel.get();
                const std::string level = lv ? visibleText(lv->text()) : std::string();
                const std::string health = bar(h->showhealth.get()), skill = bar(h->showskillbar.get());
                std::string line = captions ? captions->unit(h->heroname, level, health, skill)
                                            : h->heroname + (level.empty() ? "" : " Lv. " + level) + "  Health " + health + "  Skill " + skill;
                body += "    " + line + "\n";
                screen.labels.push_back(std::move(line));
            }
        }
    }
};

}  // namespace

std::string visibleText(std::string_view text) {
    // No control character reaches the terminal, whoever wrote the text.
    std::string clean = withoutControls(text, true);
    if (clean.find('<') == std::string::npos) return clean;   // no tags: most labels
    const std::string_view rich = clean;
    std::string out;
    out.reserve(rich.size());
    for (size_t i = 0; i < rich.size();) {
        if (rich[i] == '<' && rich.substr(i).starts_with("<noparse>")) {
            // Player text: as it stands up to the closing tag.
            const std::string_view rest = rich.substr(i + 9);
            const size_t end = rest.find("</noparse>");
            out += rest.substr(0, end);
            i += 9 + (end == std::string_view::npos ? rest.size() : end + 10);
            continue;
        }
        if (rich[i] == '<') {
            const std::string_view rest = rich.substr(i);
            if (rest.starts_with("<br>") || rest.starts_with("<br/>") || rest.starts_with("<br />")) {
                out += '\n';
                i += rest.find('>') + 1;
                continue;
            }
            if (const size_t n = tagLength(rest)) {
                i += n;
                continue;
            }
        }
        out += rich[i++];
    }
    return out;
}

Screen::Unit::Unit(const hero& h)
    : unit(&h),
      name(h.heroname),
      side(h.extravalue),
      level(h.showlevel.get()),
      health(h.showhealth.get()),
      skill(h.showskillbar.get()) {}

bool Screen::unitsAsRead() const {
    return std::all_of(units.begin(), units.end(), [](const Unit& u) { return Unit(*u.unit) == u; });
}

const Control* Screen::numbered(int n) const {
    for (auto& c : controls)
        if (c.number == n && n > 0) return &c;
    return nullptr;
}

bool Screen::showsText(std::string_view needle) const {
    for (auto& l : labels)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

std::string controlCaption(const Object& control, const Captions* captions) {
    Reader r;
    r.captions = captions;
    std::vector<std::string> texts;
    std::string out;
    if (!r.controlTexts(control, control.path(), texts)) return out;
    for (auto& t : texts) out += (out.empty() ? "" : " ") + oneLine(t);
    return out;
}

std::string controlFace(const Object& control, const Captions* captions, int& marks) {
    Reader r;
    r.captions = captions;
    marks = 0;
    r.marks = &marks;
    std::vector<std::string> texts;
    std::string out;
    if (!r.controlTexts(control, control.path(), texts)) return out;
    for (auto& t : texts) out += (out.empty() ? "" : " ") + oneLine(t);
    return out;
}

bool controlListed(const Object& control, const Captions* captions) {
    Reader r;
    r.captions = captions;
    std::vector<std::string> texts;
    return r.controlTexts(control, control.path(), texts);
}

bool controlOnScreen(const Object& control, const Captions* captions) {
    if (!control.activeInHierarchy() || !Reader::isControl(control)) return false;
    // The screen reads the panel the control is drawn with, from the panel down.
    const Object& panel = Scene::panelOf(control);
    std::vector<const Object*> down;
    for (const Object* o = &control; o != &panel; o = o->parent()) down.push_back(o);
    down.push_back(&panel);
    // Until a control is met the panel's objects are visited, where a battle unit's
    // subtree reads as its one line; inside a control its own controls are listed.
    bool nested = false;
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        const Object& o = **it;
        if (!nested && &o != &panel && o.get<hero>()) return false;
        if (&o == &control) return controlListed(control, captions);
        nested = nested || Reader::isControl(o);
    }
    return false;
}

Screen readScreen(const Scene& scene, const Captions* captions, PageStack* pages) {
    // Panels drawn later (a higher sorting order) come last, next to the prompt; the pages
    // and dialogs over them after them, the one on top last.
    Reader r;
    r.captions = captions;
    r.pages = pages;
    std::vector<Object*> panels = scene.panels();
    if (pages) {
        pages->update(scene);
        std::erase_if(panels, [&](Object* p) { return r.ownPage(*p); });
        for (auto& s : pages->shown()) panels.push_back(s.object);
    }
    const Scene::CoverPass reading(scene);   // nothing changes while the screen is read
    for (Object* p : panels) {
        r.body.clear();
        r.panel = p;
        r.visit(*p);
        if (pages)
            for (auto& s : pages->shown())
                if (s.object == p)
                    for (Object* part : s.parts) {
                        r.panel = part;
                        r.visit(*part);
                    }
        if (!r.body.empty()) r.screen.text += "== " + p->path() + " ==\n" + r.body;
    }
    if (r.screen.text.empty()) r.screen.text = "(nothing shown)\n";
    return std::move(r.screen);
}

}  // namespace gm

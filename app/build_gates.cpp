/*
 * Ties the hub's objects to the level guide as gates.json describes. One part builds the explore
 * panel with its entries and the button that opens it; the other looks up objects by path and puts
 * them into the guide's lists, adding lock marks, a leave control and shortcut buttons on the way.
 * Paths are resolved at once, so the objects they name must exist before the binding runs. An
 * entry that doesn't fit is reported through the reader that holds it.
 */
#include "app/build_gates.h"

#include <string>

#include "core/guide.h"
#include "core/menus.h"
#include "heroes/lineup.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "gates.json";

DataReader config(Object& mainob) {
    DataFiles& files = mainob.scene().engine().data();
    return DataReader(kFile, files.load(kFile));
}

// An empty path fails like an unknown one. Callers dereference the result without a check, so they
// rely on `fail` not returning.
ObjRef find(Object& mainob, const DataReader& path) {
    const std::string p = path.text();
    Object* o = p.empty() ? nullptr : mainob.find(p);
    if (!o) path.fail("no object \"" + p + "\" on the hub");
    return ObjRef(o);
}

// Turns an object key into an index from 0 to count - 1. `stoi` stops at the first character that
// is no digit, so the used length is compared too: "12x" reads as 12 with 2 of 3 characters used
// and is refused. An empty key throws, leaves k at -1 and is refused by the range check.
int index(const std::string& key, const DataReader& at, int count) {
    size_t used = 0;
    int k = -1;
    try {
        k = std::stoi(key, &used);
    } catch (const std::exception&) {
    }
    if (used != key.size() || k < 0 || k >= count) at.fail("\"" + key + "\" is not 0 to " + std::to_string(count - 1));
    return k;
}

// A hub feature's lock mark beside its opener: the feature's name and its opening level.
ObjRef lockmark(Object& opener, const DataReader& mark, int level) {
    const std::string name = mark.text();
    if (name.empty()) mark.fail("expected the feature's name");
    // The mark becomes a sibling of the opener, so it can show while the opener is hidden. One
    // parent holds one mark, as a second "locked" child would share its name.
    Object* parent = opener.parent();
    if (!parent || parent->child("locked")) mark.fail("no place for a lock mark beside \"" + opener.name() + "\"");
    Object& lock = parent->addChild("locked");
    label(lock, "name", name);
    label(lock, "level", "Level " + std::to_string(level));
    return ObjRef(lock);
}

}  // namespace

// The panel starts hidden and blocking, and is opened from a button on the idle screen. Its
// entries become children named by the file, which makes them reachable by path.
void buildExplore(Object& mainob, Object& idles) {
    const DataReader cfg = config(mainob).at("explore");
    Object& panel = hidden(mainob, "explore");
    panel.setBlocking(true);
    label(panel, "title", cfg.at("title").text());
    ObjRef p(panel);
    Object& close = panel.addChild("close");
    close.add<Button>([p] { show(p, false); });
    label(close, "text", cfg.at("close").text());
    const DataReader entries = cfg.at("entries");
    for (size_t i = 0; i < entries.size(); ++i) {
        const DataReader e = entries.at(i);
        const std::string name = e.at("name").text();
        // A slash separates the steps of an object path, so a name holding one could not be found
        // again.
        if (name.empty() || name.find('/') != std::string::npos) e.at("name").fail("expected a plain name");
        // This also refuses an entry called "close", because the panel already has that child.
        if (panel.child(name)) e.at("name").fail("listed twice");
        Object& entry = panel.addChild(name);
        const std::string caption = e.at("caption").text();
        if (e.has("lock")) {
            Object& lock = entry.addChild("locked");
            label(lock, "name", caption);
            label(lock, "level", e.at("lock").text());
        }
        // An entry with a lock starts with its mark showing and its opener hidden; one without has
        // just a visible opener.
        Object& opener = e.has("lock") ? hidden(entry, "opener") : entry.addChild("opener");
        label(opener, "text", caption);
    }
    Object& open = idles.addChild("explore");
    open.add<Button>([p] { show(p); });
    label(open, "text", cfg.at("title").text());
}

// Runs once per guide, after the guide's own panel is built: several lists are appended to, and a
// second run would add their objects again. The guide's `menus` reference must be set by then, or
// the editor's tabs are left out.
void bindGates(Object& mainob, guide& g) {
    const DataReader cfg = config(mainob);
    Scene& scene = mainob.scene();

    const DataReader gates = cfg.at("gates");
    if (!gates.raw().is_object()) gates.fail("expected gates by number");
    // Gates the file doesn't name keep the entries they already have.
    g.locks.resize(guide::kGates);
    g.unlocks.resize(guide::kGates);
    for (const auto& [key, _] : gates.raw().items()) {
        const int k = index(key, gates, guide::kGates);
        const DataReader e = gates.at(key);
        // The opener is resolved first because a lock mark is placed beside it. A gate either has
        // its mark made here, with the level from the guide's table, or names an existing object
        // as its lock.
        const ObjRef opener = find(mainob, e.at("opener"));
        const ObjRef lock = e.has("mark") ? lockmark(*opener, e.at("mark"), guide::kGateLevels[static_cast<size_t>(k)])
                                          : find(mainob, e.at("lock"));
        // The guide's own placeholder look of this gate gives way to what it covers.
        if (Object* placeholder = g.object().child("gate" + std::to_string(k))) scene.destroy(placeholder);
        g.locks[static_cast<size_t>(k)] = lock;
        g.unlocks[static_cast<size_t>(k)] = opener;
    }

    const DataReader lists = cfg.at("lists");
    if (!lists.raw().is_object()) lists.fail("expected lists by level");
    const std::pair<int, std::vector<ObjRef>*> bylevel[] = {
        {50, &g.lvl50unlocks},   {80, &g.lvl80unlocks},   {100, &g.lvl100unlocks},
        {120, &g.lvl120unlocks}, {150, &g.lvl150unlocks}, {160, &g.lvl160unlocks},
        {180, &g.lvl180unlocks}, {200, &g.lvl200unlocks}, {250, &g.lvl250unlocks},
    };
    for (const auto& [key, _] : lists.raw().items()) {
        std::vector<ObjRef>* list = nullptr;
        // Keys are compared as text, so "50" matches and "050" is refused.
        for (auto [level, l] : bylevel)
            if (key == std::to_string(level)) list = l;
        if (!list) lists.fail("\"" + key + "\" is not the level of a list");
        const DataReader paths = lists.at(key);
        for (size_t i = 0; i < paths.size(); ++i) list->push_back(find(mainob, paths.at(i)));
    }

    const DataReader offers = cfg.at("shopoffers");
    if (!offers.raw().is_array() || offers.size() > 6) offers.fail("expected at most the 6 offers");
    for (size_t i = 0; i < offers.size(); ++i) g.shopsy.push_back(find(mainob, offers.at(i)));
    const DataReader packs = cfg.at("packs");
    if (!packs.raw().is_array() || packs.size() > 4) packs.fail("expected at most the 4 pack panels");
    // This shifts the panels by one: the first pack in the file lands at index 1, the fourth at
    // index 4. With no packs the list stays as it is.
    if (packs.size() > 0) g.packs.assign(1, ObjRef());   // entry 0 is no pack panel
    for (size_t i = 0; i < packs.size(); ++i) g.packs.push_back(find(mainob, packs.at(i)));

    const DataReader sc = cfg.at("shortcuts");
    g.leftz = find(mainob, sc.at("leftz"));
    g.avatar = find(mainob, sc.at("avatar"));
    g.heroob = find(mainob, sc.at("heroob"));
    g.yourchar = find(mainob, sc.at("yourchar"));
    const DataReader saved = sc.at("saved");
    if (!saved.raw().is_object()) saved.fail("expected panels by shortcut index");
    for (const auto& [key, _] : saved.raw().items()) {
        const int x = index(key, saved, 100);
        // Grows the list and never shrinks it, as keys come in text order, "10" before "8".
        // Indexes that are skipped hold empty references, which the shortcut controls below check
        // for.
        if (g.savedob.size() <= static_cast<size_t>(x)) g.savedob.resize(static_cast<size_t>(x) + 1);
        g.savedob[static_cast<size_t>(x)] = find(mainob, saved.at(key));
    }

    // The control that leaves a lineup editor opened by a shortcut, back to where it came
    // from; the editor's second tab shows it.
    const DataReader leave = sc.at("leave");
    Object* editor = mainob.find(leave.at("in").text());
    if (!editor) leave.at("in").fail("no object \"" + leave.at("in").text() + "\" on the hub");
    Object& leaveob = hidden(*editor, "leave");
    label(leaveob, "text", leave.at("caption").text());
    const Ref<guide> gr(g);
    // Goes back to tab 0, swaps the hero object for the avatar and the character, then closes the
    // lineup before the guide's own `closes` runs. The tabs and the close callback are optional
    // and are checked first.
    leaveob.add<Button>([gr] {
        if (!gr) return;
        guide& x = *gr;
        if (x.menus) x.menus->choose(0);
        show(x.heroob, false);
        show(x.avatar);
        show(x.yourchar);
        if (x.closelineup) x.closelineup();
        x.closes();
    });
    // The lineup editor's tabs: 0 as the hub opens it, 1 as a shortcut does.
    if (g.menus) {
        // An empty path is allowed here and leaves an empty reference in its place, so the entries
        // after it keep their positions.
        auto objects = [&](const char* name) {
            const DataReader l = sc.at(name);
            std::vector<ObjRef> out;
            for (size_t i = 0; i < l.size(); ++i) out.push_back(l.at(i).text().empty() ? ObjRef() : find(mainob, l.at(i)));
            return out;
        };
        g.menus->obs1 = objects("tabs1");
        g.menus->obs2 = objects("tabs2");
    }

    // The shortcut controls of the mode panels, each with its index.
    const DataReader controls = sc.at("controls");
    for (size_t i = 0; i < controls.size(); ++i) {
        const DataReader c = controls.at(i);
        const int x = c.at("x").integer();
        // Shortcuts 30 and 40 have no saved panel of their own: their buttons sit on panels 0 and
        // 8. Any other index uses the panel saved under it, which is why the saved panels are read
        // first.
        const int from = x == 30 ? 0 : x == 40 ? 8 : x;
        if (from < 0 || static_cast<size_t>(from) >= g.savedob.size() || !g.savedob[static_cast<size_t>(from)])
            c.at("x").fail("no panel saved for shortcut " + std::to_string(x));
        Object& panel = *g.savedob[static_cast<size_t>(from)];
        const std::string name = "lineupshortcut";
        // A panel takes one shortcut, so controls 0 and 30 cannot both be listed, as they share
        // panel 0.
        if (panel.child(name)) c.fail("the panel has a shortcut already");
        Object& b = panel.addChild(name);
        // The button passes on x as listed, not the panel's index, so the guide can still tell 30
        // from 0.
        b.add<Button>([gr, x] {
            if (gr) gr->quicklinuepshortcut(x);
        });
        label(b, "text", c.at("caption").text());
    }
}

}  // namespace gm

#include "gear/build_gear.h"

#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "gear/items.h"
#include "gear/runes.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "gear.json";

Object& hidden(Object& parent, const std::string& name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

ObjRef errorpanel(Object& parent) {
    Object& p = hidden(parent, "error");
    p.add<Animation>().clips["default"] = 1;
    p.addChild("text").add<Label>();
    return p;
}

Ref<Label> label(Object& parent, const std::string& name, std::string text = {}) {
    return parent.addChild(name).add<Label>(std::move(text));
}

Ref<Image> image(Object& parent, const std::string& name) {
    return parent.addChild(name).add<Image>();
}

std::vector<std::string> sprites(const DataReader& list, size_t atleast) {
    if (list.size() < atleast) list.fail("needs at least " + std::to_string(atleast) + " sprites");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

Color colour(const DataReader& c) {
    if (c.size() != 4) c.fail("needs red, green, blue and alpha");
    int v[4];
    for (size_t i = 0; i < 4; ++i) {
        v[i] = c.at(i).integer();
        if (v[i] < 0 || v[i] > 255) c.at(i).fail("must lie in 0..255");
    }
    return Color::rgba8(v[0], v[1], v[2], v[3]);
}

// A hold-to-repeat control: press arms the hold, release ends it, a tap runs one step.
template <class T>
Button& holdbutton(Object& o, const Ref<T>& owner) {
    auto& b = o.add<Button>(tapto(owner, [](T& t) { t.upgradeitem(); }));
    b.onPress.push_back(tapto(owner, [](T& t) { t.openlvlup(); }));
    b.onRelease.push_back(tapto(owner, [](T& t) { t.closelvlup(); }));
    return b;
}

void builditems(Object& mainob, const gearrefs& refs, const DataReader& cfg, gearparts& out) {
    Object& o = mainob.addChild("items");
    auto& it = o.add<items>();
    Ref<items> self(it);
    out.items = self;
    it.main = refs.main;
    it.heroinv = refs.roster;
    it.inv = refs.inv;
    it.data = refs.data;
    it.power = refs.power;
    it.newuser = refs.newuser;
    it.yget = refs.yget;

    it.bgs = sprites(cfg.at("bgs"), 14);
    DataReader icons = cfg.at("icons");
    if (icons.size() != 4) icons.fail("needs one list per item kind");
    it.icons1 = sprites(icons.at(0), 14);
    it.icons2 = sprites(icons.at(1), 14);
    it.icons3 = sprites(icons.at(2), 14);
    it.icons4 = sprites(icons.at(3), 14);
    DataReader bookicons = cfg.at("bookicons");
    if (bookicons.size() != 4) bookicons.fail("needs one icon per item kind");
    for (size_t k = 0; k < 4; ++k) it.bookicons[k] = bookicons.at(k).text();
    it.orange = colour(cfg.at("orange"));

    Object& details = hidden(o, "details");
    for (int k = 0; k < 4; ++k) {
        Object& b = o.addChild("item" + std::to_string(k));
        it.showbgs[k] = b.add<Image>();
        it.showicons[k] = image(b, "icon");
        it.shows2[k] = label(b, "level");
        b.add<Button>([self, k, d = ObjRef(details)] {
            if (!self) return;
            show(d);
            self->showequipment(k);
        });
    }
    // Detail panel.
    it.showspic[0] = image(details, "frame");
    it.showspic[1] = image(details, "icon");
    const char* names[5] = {"stock", "level", "bonus", "gain", "cost"};
    for (size_t i = 0; i < 5; ++i) it.shows[i] = label(details, names[i]);
    it.shows[4]->setText("0");   // read back as a number before the first cost is set
    it.showcostnres[0] = image(details, "costicon0");
    it.showcostnres[1] = image(details, "costicon1");
    Object& up = details.addChild("upgrade");
    holdbutton(up, self);
    it.upgrade = up;
    Object& ev = details.addChild("evolve");
    ev.add<Button>(tapto(self, [](items& t) { t.evolveitem(); }));
    it.evolve = ev;
    Object& mx = hidden(details, "max");
    mx.add<Label>("MAX");
    it.max = mx;
    details.addChild("close").add<Button>([d = ObjRef(details)] { show(d, false); });

    it.upaud = o.addChild("upaud").add<AudioSource>();
    it.evolveaud = o.addChild("evolveaud").add<AudioSource>();
    it.uppar = o.addChild("uppar").add<Particles>();
    it.evpar = o.addChild("evpar").add<Particles>();
    it.error = errorpanel(o);
}

void buildrunes(Object& mainob, const gearrefs& refs, const DataReader& cfg, gearparts& out) {
    Object& o = mainob.addChild("runes");
    auto& ru = o.add<runes>();
    Ref<runes> self(ru);
    out.runes = self;
    ru.heroinv = refs.roster;
    ru.inv = refs.inv;
    ru.data = refs.data;
    ru.newuser = refs.newuser;
    ru.yget = refs.yget;

    ru.bgs = sprites(cfg.at("bgs"), 9);
    DataReader icons = cfg.at("icons");
    if (icons.size() != 2) icons.fail("needs one list per rune");
    ru.icons1 = sprites(icons.at(0), 9);
    ru.icons2 = sprites(icons.at(1), 9);
    ru.orange = colour(cfg.at("orange"));

    Object& details = hidden(o, "details");
    ru.runestats = details;
    for (int r = 0; r < 2; ++r) {
        Object& rune = o.addChild("rune" + std::to_string(r + 1));
        Object& lock = hidden(rune, "locked");
        lock.add<Label>("LOCKED");
        Object& unlock = hidden(rune, "unlock");
        unlock.add<Button>(tapto(self, [r](runes& t) { r == 0 ? t.unlock() : t.unlock2(); }));
        Object& group = hidden(rune, "shown");
        Ref<Image> frame = group.add<Image>();
        Ref<Image> icon = image(group, "icon");
        Ref<Label> lv = label(group, "level");
        group.add<Button>([self, r, d = ObjRef(details)] {
            if (!self) return;
            show(d);
            self->showequipment(r);
        });
        Ref<Particles> fx = rune.addChild("unpar").add<Particles>();
        (r == 0 ? ru.locked : ru.locked2) = lock;
        (r == 0 ? ru.unlockob : ru.unlockob2) = unlock;
        (r == 0 ? ru.showsz : ru.showsz2) = group;
        (r == 0 ? ru.showbgs : ru.showbgs2) = frame;
        (r == 0 ? ru.showicons : ru.showicons2) = icon;
        (r == 0 ? ru.shows2 : ru.shows3) = lv;
        (r == 0 ? ru.unpar : ru.unpar2) = fx;
    }
    // Detail panel.
    ru.showspic[0] = image(details, "frame");
    ru.showspic[1] = image(details, "icon");
    const char* names[4] = {"stock", "level", "percent", "cost"};
    for (size_t i = 0; i < 4; ++i) ru.shows[i] = label(details, names[i]);
    ru.shows[3]->setText("0");   // read back as a number before the first cost is set
    Object& up = details.addChild("upgrade");
    holdbutton(up, self);
    ru.upgrade = up;
    Object& mx = hidden(details, "max");
    mx.add<Label>("MAX");
    ru.max = mx;
    details.addChild("close").add<Button>(tapto(self, [](runes& t) { t.close(); }));

    ru.upaud = o.addChild("upaud").add<AudioSource>();
    ru.uppar = o.addChild("uppar").add<Particles>();
    ru.error = errorpanel(o);
}

}  // namespace

gearparts buildGear(Object& mainob, const gearrefs& refs) {
    DataReader cfg(kFile, mainob.scene().engine().data().load(kFile));
    gearparts out;
    builditems(mainob, refs, cfg.at("items"), out);
    buildrunes(mainob, refs, cfg.at("runes"), out);
    return out;
}

}  // namespace gm

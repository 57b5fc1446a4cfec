/*
 * Builds the item, rune and artifact panels of the hero screen and wires their buttons to the
 * components behind them. buildGear loads the data file once and hands each builder its own
 * section. A builder copies the shared references into its component, fills the sprite tables,
 * then makes the child objects and stores a reference to those the component has to change later.
 * The item and rune components are created here and returned, while the artifact component already
 * exists and gets its children added in place. Handlers run long after the builders return, so
 * they hold references by value and not the builders' locals.
 */
#include "gear/build_gear.h"

#include <array>
#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/messagepanel.h"
#include "gear/items.h"
#include "gear/runes.h"
#include "gear/voidz.h"
#include "heroes/mainhero.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "gear.json";

// The hero screen's error panel, shared by every refusal of the hero screen area; made
// by whichever builder of that area runs first.
ObjRef heroerror(const Ref<mainhero>& main) {
    // With no hero screen the caller gets an empty reference, and its own error field stays unset.
    if (!main) return {};
    if (!main->error) main->error = messagepanel(main->object());
    return main->error;
}

Ref<Image> image(Object& parent, const std::string& name) {
    return parent.addChild(name).add<Image>();
}

// The length is checked before any entry is read, so a short list fails while the screen is built
// and not later at a lookup by index. A longer list is accepted and kept whole.
std::vector<std::string> sprites(const DataReader& list, size_t atleast) {
    if (list.size() < atleast) list.fail("needs at least " + std::to_string(atleast) + " sprites");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

// Reads exactly four whole numbers, so [255, 128, 0, 255] is accepted, while 256 or -1 fails on
// its own entry, which lets the error point at the bad channel and not just at the colour.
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
    // T must offer upgradeitem, openlvlup and closelvlup; items and runes both do, so one template
    // serves the two upgrade buttons.
    auto& b = o.add<Button>(tapto(owner, [](T& t) { t.upgradeitem(); }));
    b.onPress.push_back(tapto(owner, [](T& t) { t.openlvlup(); }));
    b.onRelease.push_back(tapto(owner, [](T& t) { t.closelvlup(); }));
    return b;
}

// The detail panel's title, frame and icon and its labels `names`, the last (the cost)
// after its caption "price"; the cost starts at "0" since it is read back as a number
// before the first cost is set.
template <class T, size_t N>
void detaillabels(Object& details, T& t, const char* const (&names)[N]) {
    // N comes from the list of names, so adding a label to the component without a name here, or
    // the reverse, stops the build. Items pass five names and runes four.
    static_assert(N == std::tuple_size_v<decltype(T::shows)>, "a name per label");
    label(details, "title");
    t.showspic[0] = image(details, "frame");
    t.showspic[1] = image(details, "icon");
    for (size_t i = 0; i < N; ++i) {
        // The caption is made just before the last label, so the children keep reading order: for
        // runes stock, level, percent, price, cost.
        if (i == N - 1) label(details, "price");
        t.shows[i] = label(details, names[i]);
    }
    t.shows[N - 1]->setText("0");
}

void builditems(Object& mainob, const gearrefs& refs, const DataReader& cfg, gearparts& out) {
    Object& o = hidden(mainob, "items");
    auto& it = o.add<items>();
    Ref<items> self(it);
    out.items = self;
    it.main = refs.main;
    it.heroinv = refs.roster;
    it.inv = refs.inv;
    it.data = refs.data;
    it.power = refs.power;
    it.yget = refs.yget;

    it.bgs = sprites(cfg.at("bgs"), 14);
    DataReader icons = cfg.at("icons");
    // The outer list must hold exactly four entries, one for each icons field; the sprite lists
    // inside it may run past their minimum of 14.
    if (icons.size() != 4) icons.fail("needs one list per item kind");
    it.icons1 = sprites(icons.at(0), 14);
    it.icons2 = sprites(icons.at(1), 14);
    it.icons3 = sprites(icons.at(2), 14);
    it.icons4 = sprites(icons.at(3), 14);
    it.orange = colour(cfg.at("orange"));

    // Made ahead of the item buttons because each of their handlers captures a reference to it.
    Object& details = hidden(o, "details");
    for (int k = 0; k < 4; ++k) {
        Object& b = o.addChild("item" + std::to_string(k));
        it.showbgs[k] = b.add<Image>();
        it.showicons[k] = image(b, "icon");
        it.shows2[k] = label(b, "level");
        // The handler copies k, since the loop variable is gone by the time of a tap. The panel is
        // shown first and then filled for that item; once the component is gone a tap does nothing
        // at all.
        b.add<Button>([self, k, d = ObjRef(details)] {
            if (!self) return;
            show(d);
            self->showequipment(k);
        });
    }
    // Detail panel; its title and captions come from the panel labels.
    detaillabels(details, it, {"stock", "level", "bonus", "gain", "cost"});
    it.showcostnres[0] = image(details, "costicon0");
    it.showcostnres[1] = image(details, "costicon1");
    Object& up = details.addChild("upgrade");
    holdbutton(up, self);
    it.upgrade = up;
    Object& ev = details.addChild("evolve");
    // Evolving is a plain tap that runs one step, without the hold that the upgrade button has.
    ev.add<Button>(tapto(self, [](items& t) { t.evolveitem(); }));
    it.evolve = ev;
    // The MAX mark starts hidden while upgrade and evolve start shown. Nothing here chooses
    // between them, so the component is given a reference to each.
    Object& mx = hidden(details, "max");
    mx.add<Label>("MAX");
    it.max = mx;
    Object& close = details.addChild("close");
    close.add<Button>([d = ObjRef(details)] { show(d, false); });
    label(close, "text");

    // The sounds and effects hang on the panel itself and not on the details, so closing the
    // details does not hide them too.
    it.upaud = o.addChild("upaud").add<AudioSource>();
    it.evolveaud = o.addChild("evolveaud").add<AudioSource>();
    it.uppar = o.addChild("uppar").add<Particles>();
    it.evpar = o.addChild("evpar").add<Particles>();
    it.error = heroerror(refs.main);
}

void buildrunes(Object& mainob, const gearrefs& refs, const DataReader& cfg, gearparts& out) {
    Object& o = hidden(mainob, "runes");
    auto& ru = o.add<runes>();
    Ref<runes> self(ru);
    out.runes = self;
    ru.heroinv = refs.roster;
    ru.inv = refs.inv;
    ru.data = refs.data;
    ru.yget = refs.yget;

    ru.bgs = sprites(cfg.at("bgs"), 9);
    DataReader icons = cfg.at("icons");
    if (icons.size() != 2) icons.fail("needs one list per rune");
    ru.icons1 = sprites(icons.at(0), 9);
    ru.icons2 = sprites(icons.at(1), 9);
    ru.orange = colour(cfg.at("orange"));

    Object& details = hidden(o, "details");
    // The component keeps this panel because its close button only calls runes::close and hides
    // nothing by itself.
    ru.runestats = details;
    for (int r = 0; r < 2; ++r) {
        // Object names count from 1 but handlers and icon lists count from 0: r = 0 builds
        // "rune1", and its button calls showequipment(0).
        Object& rune = o.addChild("rune" + std::to_string(r + 1));
        // The locked mark, the unlock control and the shown group all start hidden, so the
        // component has to turn on the one that fits the rune's state.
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
        // The first rune fills the plain fields and the second the ones ending in 2. The level
        // labels break that pattern: they go to shows2 and shows3, because shows already holds the
        // detail labels.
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
    detaillabels(details, ru, {"stock", "level", "percent", "cost"});
    Object& up = details.addChild("upgrade");
    holdbutton(up, self);
    ru.upgrade = up;
    Object& mx = hidden(details, "max");
    mx.add<Label>("MAX");
    ru.max = mx;
    Object& close = details.addChild("close");
    close.add<Button>(tapto(self, [](runes& t) { t.close(); }));
    label(close, "text");

    ru.upaud = o.addChild("upaud").add<AudioSource>();
    ru.uppar = o.addChild("uppar").add<Particles>();
    ru.error = heroerror(refs.main);
}

// Dereferences refs.voidz, so the caller must check it first, as buildGear does. The component's
// own object is not hidden here, only the parts below it.
void buildvoidz(const gearrefs& refs, const DataReader& cfg) {
    voidz& v = *refs.voidz;
    Object& o = v.object();
    Ref<voidz> self(v);
    v.data = refs.data;
    v.heroinv = refs.roster;
    v.heroc = refs.heroc;
    v.main = refs.main;
    v.inv = refs.inv;
    v.bgs = sprites(cfg.at("bgs"), 4);
    // One picture per kind is the least allowed, as the tile loop below indexes this list with
    // each kind from 0 to kinds - 1.
    v.voidpics = sprites(cfg.at("voidpics"), voidz::kinds);

    Object& stock = hidden(o, "stock");
    Object& menuz = hidden(o, "details");
    Object& sell = hidden(o, "sell");
    v.menuz = menuz;

    // The artifact slot of the hero screen: the worn artifact opens its details, the
    // empty slot the stock.
    Object& slot = hidden(o, "slot");
    Object& eq = hidden(slot, "equipped");
    v.equipped = eq;
    v.showbg = eq.add<Image>();
    v.showpic = image(eq, "pic");
    v.star = hidden(eq, "star");
    Object& uneq = hidden(slot, "unequipped");
    v.unequipped = uneq;
    uneq.add<Button>([st = ObjRef(stock)] { show(st); });

    // Details panel.
    v.bg1 = image(menuz, "frame");
    v.pic1 = image(menuz, "pic");
    v.starob = hidden(menuz, "star");
    v.showstats1 = label(menuz, "stats");
    Object& actions = hidden(menuz, "actions");
    v.parentbutz = actions;
    Object& equip = actions.addChild("equip");
    equip.add<Button>(tapto(self, [](voidz& t) {
        t.equipvoid();
        show(t.menuz, false);
    }));
    v.equip = equip;
    // `back` offers the sale of the shown kind.
    Object& back = actions.addChild("back");
    back.add<Label>("SELL");
    back.add<Button>(tapto(self, [s = ObjRef(sell)](voidz& t) {
        // The sale is prepared first, and the confirmation opens only when at least one of the
        // chosen kind is owned: a count of 0 opens nothing, a count of 1 does.
        t.sellf();
        if (t.voidzowned[static_cast<size_t>(t.choosenone)] >= 1) show(s);
    }));
    v.back = back;
    Object& unequip = hidden(actions, "unequip");
    unequip.add<Button>(tapto(self, [](voidz& t) {
        t.unequipvoid();
        show(t.menuz, false);
    }));
    menuz.addChild("close").add<Button>([m = ObjRef(menuz)] { show(m, false); });
    // Added this late because it needs the unequip control from the details panel. That control is
    // shown when the worn artifact opens the panel and hidden again when a stock tile does, so one
    // panel serves both.
    eq.add<Button>(tapto(self, [u = ObjRef(unequip)](voidz& t) {
        show(t.menuz);
        show(u);
        t.showequipped();
    }));

    // Stock screen: one tile per kind, its owned look with the count, its none-owned look;
    // made when the screen is first shown or looked into.
    Object& tiles = stock.addChild("tiles");
    v.showams = {ObjRef(tiles), {}};
    v.havesome.reset(voidz::kinds);
    v.nosome.reset(voidz::kinds);
    // Runs after buildvoidz has returned, so it reads the pictures from the component and not from
    // the data file's reader.
    tiles.deferChildren([self, u = ObjRef(unequip)](Object& list) {
        if (!self) return;
        voidz& x = *self;
        for (int i = 0; i < voidz::kinds; ++i) {
            const size_t k = static_cast<size_t>(i);
            Object& tile = list.addChild("tile" + std::to_string(i));
            Object& own = tile.addChild("havesome");
            x.havesome.made(k, own);
            own.add<Image>(x.voidpics[k]);
            // The label starts from the text held in amtexts, so a tile made late still shows the
            // count text set before it existed. Labels are added in kind order, which makes a
            // label's index its kind.
            x.showams.made.emplace_back(own.addChild("count").add<Label>(x.amtexts[k]));
            Object& none = tile.addChild("nosome");
            x.nosome.made(k, none);
            // The same picture tinted down to 0.3 of its brightness but fully opaque marks a kind
            // the player has none of.
            none.add<Image>(x.voidpics[k]).color = Color{0.3f, 0.3f, 0.3f, 1};
            // Both looks get the same handler, so a kind that is not owned can be opened for its
            // details too.
            for (Object* look : {&own, &none})
                look->add<Button>(tapto(self, [i, u](voidz& t) {
                    show(u, false);
                    t.showstuff(i);
                }));
        }
    });
    stock.addChild("close").add<Button>([st = ObjRef(stock)] { show(st, false); });

    // Sale confirmation.
    v.showsellam = label(sell, "price");
    // The details are filled again after the sale, so that they describe the chosen kind as the
    // sale left it.
    sell.addChild("confirm").add<Button>(tapto(self, [s = ObjRef(sell)](voidz& t) {
        t.confirmsellf();
        show(s, false);
        t.showstuff(t.choosenone);
    }));
    sell.addChild("cancel").add<Button>([s = ObjRef(sell)] { show(s, false); });

    v.sellaud = o.addChild("sellaud").add<AudioSource>();
    v.error = heroerror(refs.main);
}

}  // namespace

gearparts buildGear(Object& mainob, const gearrefs& refs) {
    DataReader cfg(kFile, mainob.scene().engine().data().load(kFile));
    gearparts out;
    // Each section is read just before its builder runs, so a fault in the rune section is thrown
    // when the item panel already hangs on the hub.
    builditems(mainob, refs, cfg.at("items"), out);
    buildrunes(mainob, refs, cfg.at("runes"), out);
    // Without the artifact component its section is not even looked up.
    if (refs.voidz) buildvoidz(refs, cfg.at("voidz"));
    return out;
}

}  // namespace gm

/*
 * Reads battle.json into a checked table and builds the battle screen's object tree around its
 * controller. buildBattle first gets the table through readBattle, so a malformed entry throws
 * before it creates an object; then it adds the objects and stores references to them in the
 * controller. Mode rows refer to clips and backgrounds by index, which is why those name lists are
 * read before the modes. The button callbacks reach the controller through a checked reference.
 * linkBattle is a separate, later step that hands over the references to the hub.
 */
#include "battle/build_battle.h"

#include <memory>

#include "battle/battlepieces.h"
#include "battle/battlesys.h"
#include "battle/herotemplates.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "battle.json";

// A list of another length is refused rather than padded or cut, so the indices checked against
// its size later keep a fixed range: 0 to 17 for 18 clips.
std::vector<std::string> names(const DataReader& list, size_t count) {
    if (!list.raw().is_array() || list.size() != count)
        list.fail("expected a list of " + std::to_string(count) + " names");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

// Checks a position in one of the lists already read: with a count of 8, 0 and 7 pass, 8 and -1
// fail. The lists used here have 18 or 8 entries, so count - 1 cannot wrap below zero.
int index(const DataReader& r, size_t count) {
    const int v = r.integer();
    if (v < 0 || v >= static_cast<int>(count)) r.fail("expected 0 to " + std::to_string(count - 1));
    return v;
}

// An end of the battle: {"animation": "win" | "lose" | "none", "key": percent, "keyfirst": bool}.
battlesys::endrow endof(const DataReader& e, battlesys::endrow r) {
    // r arrives as a copy holding the defaults, and an entry the file leaves out keeps the value
    // it came with. With animation "lose" and key 10 passed in, {"key": 20} gives back "lose" with
    // 20.
    if (!e.raw().is_object()) e.fail("expected an end: animation, key, keyfirst");
    if (e.has("animation")) {
        const std::string a = e.at("animation").text();
        if (a == "win")
            r.animation = battlesys::endrow::anim::win;
        else if (a == "lose")
            r.animation = battlesys::endrow::anim::lose;
        else if (a == "none")
            r.animation = battlesys::endrow::anim::none;
        else
            e.at("animation").fail("expected \"win\", \"lose\" or \"none\"");
    }
    if (e.has("key")) {
        r.key = e.at("key").integer();
        if (r.key < 0 || r.key > 100) e.at("key").fail("expected a chance of 0 to 100 percent");
    }
    if (e.has("keyfirst")) r.keyfirst = e.at("keyfirst").boolean();
    return r;
}

// The parsed file. The music and background numbers in modes are positions in clips and bgs, so
// the order of those lists must not change once the modes are read.
struct battledata {
    std::vector<std::string> clips, bgs, frames;
    int portraits = 0;
    std::vector<Vec3> centers;
    std::vector<battlesys::moderow> modes;
};

// The whole file is checked before anything is built.
battledata readBattleFile(const nlohmann::json& j) {
    DataReader doc(kFile, j);
    battledata d;
    d.clips = names(doc.at("clips"), 18);
    d.bgs = names(doc.at("backgrounds"), 8);
    d.frames = names(doc.at("gradeframes"), 8);
    d.portraits = doc.at("portraits").integer();
    if (d.portraits < 7) doc.at("portraits").fail("expected room for six lineup heroes and a hired one");
    DataReader centers = doc.at("centers");
    // Scripts reach entries 2 (the boss point) to 6.
    if (!centers.raw().is_array() || centers.size() < 7) centers.fail("expected at least 7 center points");
    // The position in the file becomes the index that buildBattle and the scripts use, so points
    // can be added at the end, but one inserted before entry 6 would move what the scripts reach.
    for (size_t i = 0; i < centers.size(); ++i) {
        DataReader c = centers.at(i);
        if (!c.raw().is_array() || c.size() != 3) c.fail("expected a point [x, y, z]");
        d.centers.push_back({c.at(0).number(), c.at(1).number(), c.at(2).number()});
    }
    DataReader list = doc.at("modes");
    if (!list.raw().is_array()) list.fail("expected a list of battle modes");
    for (size_t i = 0; i < list.size(); ++i) {
        DataReader e = list.at(i);
        battlesys::moderow r;
        r.battletype = e.at("battletype").integer();
        // A battletype must pick out one row, so a new row is compared with those already
        // accepted.
        for (const auto& seen : d.modes)
            if (seen.battletype == r.battletype) e.at("battletype").fail("battle mode listed twice");
        r.maxround = e.at("maxround").integer();
        if (r.maxround < 1) e.at("maxround").fail("must be 1 or more");
        const std::string anchor = e.at("anchor").text();
        if (anchor != "one" && anchor != "two") e.at("anchor").fail("expected \"one\" or \"two\"");
        r.boss = anchor == "two";
        r.volume = e.at("volume").number();
        // Written as a negated range so that a value that is not a number fails too; a plain test
        // for below 0 or above 1 would let it pass.
        if (!(r.volume >= 0 && r.volume <= 1)) e.at("volume").fail("expected 0 to 1");
        r.music = index(e.at("music"), d.clips.size());
        r.background = index(e.at("background"), d.bgs.size());
        if (e.has("wavetext")) r.wavetext = e.at("wavetext").integer();
        if (e.has("wave")) r.wave = e.at("wave").text();
        if (e.has("hideclose")) r.hideclose = e.at("hideclose").boolean();
        if (e.has("bindboss")) r.bindboss = e.at("bindboss").boolean();
        if (e.has("startdelay")) {
            DataReader s = e.at("startdelay");
            // Null is stored as -1, and the next line refuses negative numbers, so a -1 read here
            // comes from null alone. A delay of 0 is valid and stays distinct from it.
            r.startdelay = s.raw().is_null() ? -1 : s.number();
            if (!s.raw().is_null() && !(r.startdelay >= 0)) s.fail("expected seconds, or null for a start by the mode");
        }
        // Modes with boss stages give the boss music and background of those stages.
        if (e.has("bossmusic") || e.has("bossbackground")) {
            // Either entry alone marks the mode as having boss stages, and then both are read, so
            // a mode gives the two together or neither.
            r.bossstages = true;
            r.bossmusic = index(e.at("bossmusic"), d.clips.size());
            r.bossbackground = index(e.at("bossbackground"), d.bgs.size());
        }
        if (e.has("minkind")) r.minkind = e.at("minkind").integer();
        if (e.has("autobattle")) r.autobattle = e.at("autobattle").boolean();
        if (e.has("timescale")) {
            r.timescale = e.at("timescale").number();
            if (r.timescale != 1 && r.timescale != 2) e.at("timescale").fail("expected 1 or 2");
        }
        if (e.has("slimedamage")) {
            r.slimedamage = e.at("slimedamage").number();
            if (!(r.slimedamage >= 0)) e.at("slimedamage").fail("expected a factor of 0 or more");
        }
        if (e.has("pausemusic")) r.pausemusic = e.at("pausemusic").boolean();
        if (e.has("keynotice")) r.keynotice = e.at("keynotice").boolean();
        if (e.has("win")) r.win = endof(e.at("win"), r.win);
        if (e.has("loss")) r.loss = endof(e.at("loss"), r.loss);
        // The row's own loss is the starting value here, not the default of laterloss, so loss has
        // to be read first. A laterloss that gives just a key keeps the animation of loss.
        if (e.has("laterloss")) r.laterloss = endof(e.at("laterloss"), r.loss);
        d.modes.push_back(r);
    }
    return d;
}

// Read and checked once for each version of the file.
std::shared_ptr<const battledata> readBattle(DataFiles& files) {
    const nlohmann::json& j = files.load(kFile);
    return madeOnce<battledata>(j, [&j] { return std::make_shared<const battledata>(readBattleFile(j)); });
}

Object& hidden(Object& parent, const std::string& name) {
    Object& o = parent.addChild(name);
    o.setActive(false);
    return o;
}

// Lays nine points out three to a row, named by their index: point 5 gets x = 5 % 3 = 2 and y = 5
// / 3 = 1, point 8 gets (2, 2).
std::vector<ObjRef> points(Object& parent, const std::string& name) {
    Object& group = parent.addChild(name);
    std::vector<ObjRef> out;
    for (int i = 0; i < 9; ++i) {
        Object& p = group.addChild(std::to_string(i));
        p.position = {static_cast<float>(i % 3), static_cast<float>(i / 3), 0};
        out.emplace_back(p);
    }
    return out;
}

void buildPortraits(Object& root, battlesys& bm, int count) {
    Object& parent = root.addChild("portraits");
    bm.parent = parent;
    Ref<battlesys> ref(bm);
    for (int i = 0; i < count; ++i) {
        Object& o = hidden(parent, "portrait" + std::to_string(i));
        o.add<Image>();   // the grade frame
        heromini& m = o.add<heromini>();
        m.bm = ref;
        m.pic = o.addChild("pic").add<Image>();
        Object& frame = o.addChild("frame");
        m.showmorparent = frame;
        m.showmorale = frame.addChild("morale").add<Label>("0");
        Object& badge = hidden(o, "badge");
        m.breakhnadler = badge;
        m.showlvl = badge.addChild("count").add<Label>();
        m.choosenone = hidden(o, "ready");
        m.breakoob = hidden(o, "defeated");
        Button& b = o.add<Button>();
        // The callbacks hold a checked reference rather than the address of m, so a press that
        // comes after the heromini is gone does nothing.
        Ref<heromini> mr(m);
        b.onPress.push_back([mr] {
            if (mr) mr->down();
        });
        b.onRelease.push_back([mr] {
            if (mr) mr->up();
        });
    }
}

void buildEffects(Object& root, battlesys& bm) {
    // The templates sit under an inactive parent, so they stay out of sight while copies of them
    // are placed elsewhere.
    Object& fx = hidden(root, "effects");
    Object& t = fx.addChild("takedmg");
    Object& textob = t.addChild("text");
    textob.add<Animator>();
    textob.add<Label>();
    bm.takedmg = t;
    bm.stunob = fx.addChild("stunob");
    bm.revpar = fx.addChild("revpar");
    for (int i = 0; i < 7; ++i) {
        Object& a = fx.addChild("awaken" + std::to_string(i));
        a.add<Particles>();
        bm.awakenpars.emplace_back(a);
    }
    // Hangs from the root and not from the hidden effects object, where the floating texts under
    // it would not show.
    bm.layers = root.addChild("layers");
}

}  // namespace

Ref<battlesys> buildBattle(Scene& scene, const Ref<settings>& set) {
    // The shared pointer is kept for the whole function because d refers into the data it owns.
    const std::shared_ptr<const battledata> read = readBattle(scene.engine().data());
    const battledata& d = *read;

    // The view's camera; billboards turn as it is turned.
    scene.create("camera").add<Camera>();
    Object& root = scene.create("battle");
    root.setActive(false);
    battlesys& bm = root.add<battlesys>();
    bm.set = set;
    bm.battlemenu = root;
    bm.clips = d.clips;
    bm.bgs = d.bgs;
    bm.bgss = d.frames;
    bm.modes = d.modes;

    Object& templates = root.addChild("templates");
    templates.setActive(false);
    bm.herotemplates = buildHeroTemplates(scene, templates, scene.engine().data());
    // Appends to the list that the call before it assigns, so the monsters come after the heroes
    // and the two calls cannot be swapped.
    appendMonsterTemplates(scene, templates, scene.engine().data(), bm.herotemplates);

    Ref<battlesys> ref(bm);
    Object& indicator = root.addChild("auto");
    indicator.setActive(false);
    bm.auto_ = ObjRef(indicator);
    root.addChild("autoswitch").add<Button>([ref] {
        if (!ref) return;
        // The indicator's own state decides the direction: shown means auto battle is on, so the
        // tap turns it off.
        if (shown(ref->auto_))
            ref->autooff();
        else
            ref->autoon();
    });

    // Each speed indicator passes to the next speed when tapped.
    for (int i = 0; i < 3; ++i) {
        Object& spd = root.addChild("speed" + std::to_string(i));
        spd.setActive(i == 0);
        bm.spds.push_back(ObjRef(spd));
    }
    for (int i = 0; i < 3; ++i) {
        // A tap on indicator i hides it and shows the next, with the remainder leading from 2 back
        // to 0. setspd runs last, when the new indicator is already the visible one.
        bm.spds[i]->add<Button>([ref, i] {
            if (!ref) return;
            show(ref->spds[i], false);
            show(ref->spds[(i + 1) % 3]);
            ref->setspd();
        });
    }

    bm.parentzo = root.addChild("field");
    bm.posally = points(root, "posally");
    bm.posally2 = points(root, "posally2");
    bm.posenemy = points(root, "posenemy");
    bm.posenemy2 = points(root, "posenemy2");
    Object& centers = root.addChild("center");
    for (size_t i = 0; i < d.centers.size(); ++i) {
        Object& c = centers.addChild(std::to_string(i));
        c.position = d.centers[i];
        bm.center.emplace_back(c);
    }
    Object& one = root.addChild("one");
    one.position = {0, 10, 0};
    Object& two = root.addChild("two");
    two.position = {0, 12, 0};
    bm.one = one;
    bm.two = two;
    Object& roundob = root.addChild("round");
    bm.showroundsob = roundob;
    bm.showrounds = roundob.add<Label>();
    bm.showwave = root.addChild("wave").add<Label>();
    bm.aud = root.addChild("music").add<AudioSource>();
    bm.aud->loop = true;
    bm.bg = root.addChild("bg").add<Image>();
    Object& starts = root.addChild("starts");
    bm.starts = starts.add<Animation>();
    starts.add<AudioSource>();
    bm.marker = hidden(root, "marker");
    buildPortraits(root, bm, d.portraits);
    Object& popup = hidden(root, "skilldisc");
    bm.skilldisc = popup;
    bm.showskilldisc = popup.addChild("text").add<Label>();
    bm.tick = root.addChild("tick").add<AudioSource>();
    bm.skillcastaud = root.addChild("skillcast").add<AudioSource>();
    bm.ree2 = hidden(root, "ree2");
    root.addChild("quit").add<Button>([ref] {
        if (ref) ref->quitbattle();
    });
    // The music the mode table fills is the one the end pauses.
    bm.mainaud = bm.aud;
    Object& end = scene.create("battleend");
    for (const char* name : {"win", "lose"}) {
        Object& o = end.addChild(name);
        Animation& a = o.add<Animation>();
        AudioSource& s = o.add<AudioSource>();
        (name == std::string("win") ? bm.win : bm.lose) = a;
        (name == std::string("win") ? bm.winaud : bm.loseaud) = s;
    }
    bm.rew5 = hidden(end, "rew5");
    Object& bar = hidden(root, "bosshp");
    bosshp& boss = bar.add<bosshp>();
    boss.ani = bar.add<Animation>();
    boss.fillz = bar.addChild("health").add<Image>();
    boss.fillz2 = bar.addChild("skill").add<Image>();
    boss.fillz2->setFill(0);
    bm.bosshp = boss;
    buildEffects(root, bm);
    return ref;
}

// Sets just the references to the hub. buildBattle sets none of them, so code that needs them must
// wait until this has run.
void linkBattle(battlesys& bm, const battlelinks& l) {
    bm.normamenu = l.normamenu;
    bm.data = l.data;
    bm.heroc = l.heroc;
    bm.items = l.items;
    bm.heroinv = l.heroinv;
    bm.lineup = l.lineup;
    bm.main = l.main;
    bm.skilldis = l.skilldis;
    bm.yget = l.yget;
    bm.idle = l.idle;
}

}  // namespace gm

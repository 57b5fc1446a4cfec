#include "battle/herotemplates.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "battle/dispatch.h"
#include "battle/passive.h"
#include "battle/skill.h"
#include "gear/smallhero.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "heroes.json";
constexpr const char* kMonsterFile = "monsters.json";
constexpr size_t kKinds = 55;

struct templatedata {
    std::string name;
    float health = 0, attack = 0, defence = 0, speed = 0;
    float crit = 0, critdmg = 1, anticrit = 0, ctr = 0, anticounter = 0;
    std::array<std::string, 3> models;
};

float positive(const DataReader& r) {
    const float v = r.number();
    if (!(v > 0)) r.fail("must be above 0");
    return v;
}

// A chance in percentage points, or what a unit takes off one.
float percent(const DataReader& r) {
    const float v = r.number();
    if (!(v >= 0 && v <= 100)) r.fail("expected 0 to 100");
    return v;
}

// One template entry: display name, base stats, critical and counter values, looks.
templatedata readEntry(const DataReader& e) {
    templatedata t;
    t.name = e.at("name").text();
    if (t.name.empty()) e.at("name").fail("empty display name");
    t.health = positive(e.at("health"));
    t.attack = positive(e.at("attack"));
    t.defence = positive(e.at("defence"));
    t.speed = positive(e.at("speed"));
    t.crit = percent(e.at("crit"));
    t.critdmg = e.at("critdmg").number();
    // A critical hit never does less than the hit itself.
    if (!(t.critdmg >= 1)) e.at("critdmg").fail("must be 1 or more");
    t.anticrit = percent(e.at("anticrit"));
    t.ctr = percent(e.at("ctr"));
    t.anticounter = percent(e.at("anticounter"));
    DataReader models = e.at("models");
    if (!models.raw().is_array() || models.size() != t.models.size())
        models.fail("expected three display models (forms 0, 1, 2)");
    for (size_t f = 0; f < t.models.size(); ++f) {
        t.models[f] = models.at(f).text();
        if (t.models[f].empty()) models.at(f).fail("empty model name");
    }
    return t;
}

// The whole file is checked before anything is built, so a bad file leaves the scene as it was.
// Read once for each version of the file.
std::shared_ptr<const std::vector<templatedata>> readTemplates(DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    return madeOnce<std::vector<templatedata>>(doc, [&] {
        DataReader list = DataReader(kFile, doc).at("heroes");
        if (!list.raw().is_array()) list.fail("expected a list of hero templates");
        if (list.size() != kKinds)
            list.fail("expected " + std::to_string(kKinds) + " hero templates, found " + std::to_string(list.size()));
        auto out = std::make_shared<std::vector<templatedata>>();
        std::map<std::string, size_t> kindOf;
        for (size_t k = 0; k < list.size(); ++k) {
            DataReader e = list.at(k);
            if (e.at("herokind").integer() != static_cast<int>(k))
                e.at("herokind").fail("expected hero kind " + std::to_string(k) + " (templates in kind order)");
            templatedata t = readEntry(e);
            if (auto [it, fresh] = kindOf.emplace(t.name, k); !fresh)
                e.at("name").fail("display name \"" + t.name + "\" is already hero kind " + std::to_string(it->second));
            out->push_back(std::move(t));
        }
        return std::shared_ptr<const std::vector<templatedata>>(std::move(out));
    });
}

// Monsters follow the heroes; a name may stand only once among all templates, since the
// scripts and the lookups by name take the first. The entries are read once for each
// version of the file; the names are checked against the templates before them each time.
std::shared_ptr<const std::vector<templatedata>> readMonsters(DataFiles& files, const std::vector<Ref<hero>>& before) {
    const nlohmann::json& doc = files.load(kMonsterFile);
    const DataReader list = DataReader(kMonsterFile, doc).at("monsters");
    auto entries = madeOnce<std::vector<templatedata>>(doc, [&] {
        if (!list.raw().is_array() || list.size() == 0) list.fail("expected a list of monster templates");
        auto out = std::make_shared<std::vector<templatedata>>();
        for (size_t i = 0; i < list.size(); ++i) out->push_back(readEntry(list.at(i)));
        return std::shared_ptr<const std::vector<templatedata>>(std::move(out));
    });
    std::unordered_map<std::string_view, size_t> idOf;
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k]) idOf.emplace(before[k]->heroname, k);
    for (size_t i = 0; i < entries->size(); ++i) {
        const std::string& name = (*entries)[i].name;
        if (auto [it, fresh] = idOf.emplace(name, before.size() + i); !fresh)
            list.at(i).at("name").fail("display name \"" + name + "\" is already template " + std::to_string(it->second));
    }
    return entries;
}

// The pieces every unit carries: its looks, bars, level text, status icons, anchors and its
// passive and skill components. Copies of the template get their own. The child pieces are
// made when the template is first copied or looked into: the readers of a template itself
// read its stats and components only, and its looks through `anis`.
void addunitparts(Object& obj, hero& h, std::shared_ptr<const std::vector<templatedata>> data, size_t at) {
    h.anis.list = ObjRef(obj);
    obj.deferChildren([data = std::move(data), at](Object& o) {
        hero* u = o.get<hero>();
        if (!u) return;
        hero& x = *u;
        for (const std::string& model : (*data)[at].models) {
            // Looks start hidden: set-up shows the one of the unit's form.
            Object& look = o.addChild(model);
            look.add<Animator>();
            look.add<Renderer>();
            look.setActive(false);
            x.anis.made.emplace_back(look);
        }
        Object& bars = o.addChild("healthpas");
        x.healthpas = bars;
        x.showhealth = bars.addChild("health").add<Image>();
        x.showskillbar = bars.addChild("skillbar").add<Image>();
        x.showskillbar->setFill(0);
        x.showlevel = o.addChild("level").add<Label>();
        Object& icons = o.addChild("buffsleader");
        x.buffsleader = icons;
        // A unit reaches its icons through their parent only; most templates are never copied.
        icons.deferChildren([](Object& row) {
            for (const char* name : {"stun", "invincible", "stunproof", "toheal"}) {
                Object& c = row.addChild(name);
                c.setActive(false);
                smallhero& cell = c.add<smallhero>();
                cell.showlevel = c.addChild("count").add<Label>();
            }
        });
        x.hitob = o.addChild("hitob");
        x.stunplace = o.addChild("stunplace");
    });
    h.sortcontrol = ObjRef(obj);
    passive& p = obj.add<passive>();
    p.hero = h;
    h.passive = p;
    skill& sk = obj.add<skill>();
    sk.hero = h;
    h.skills = sk;
    addscript(h);
}

// Templates are never shown themselves; units and figures are copies of them.
Ref<hero> buildOne(Scene& scene, Object& parent, const std::shared_ptr<const std::vector<templatedata>>& data,
                   size_t at) {
    const templatedata& t = (*data)[at];
    Object& obj = scene.create(t.name, &parent);
    obj.setActive(false);
    hero& h = obj.add<hero>();
    h.heroname = t.name;
    h.maxhealth = t.health;
    h.dmg = t.attack;
    h.defence = t.defence;
    h.speed = t.speed;
    h.crit = t.crit;
    h.critdmg = t.critdmg;
    h.anticrit = t.anticrit;
    h.ctr = t.ctr;
    h.anticounter = t.anticounter;
    addunitparts(obj, h, data, at);
    return Ref<hero>(h);
}

}  // namespace

std::vector<Ref<hero>> buildHeroTemplates(Scene& scene, Object& parent, DataFiles& files) {
    const auto data = readTemplates(files);
    std::vector<Ref<hero>> out;
    out.reserve(data->size());
    for (size_t i = 0; i < data->size(); ++i) out.push_back(buildOne(scene, parent, data, i));
    return out;
}

void appendMonsterTemplates(Scene& scene, Object& parent, DataFiles& files, std::vector<Ref<hero>>& templates) {
    const auto data = readMonsters(files, templates);
    for (size_t i = 0; i < data->size(); ++i) templates.push_back(buildOne(scene, parent, data, i));
}

}  // namespace gm

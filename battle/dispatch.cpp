/*
 * Turns a unit's display name into script code through two static tables, one for normal attacks
 * and one for ultimates, whose rows pair names with a function that installs a script and a
 * function that runs it. addscript installs the components on a template, with the unit's passive
 * and skills copied in. On a turn, hero::attack or skill::activeskill looks the same name up again
 * and calls the matching method on the component found on the unit. Lookups go through two hash
 * indexes that are built on first use and point into the tables.
 */
#include "battle/dispatch.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "battle/hero.h"
#include "battle/passive.h"
#include "battle/skill.h"
#include "platform/media.h"
#include "battle/scripts/avalon.h"
#include "battle/scripts/commonheroes.h"
#include "battle/scripts/court.h"
#include "battle/scripts/golems.h"
#include "battle/scripts/harvest.h"
#include "battle/scripts/healers.h"
#include "battle/scripts/hunters.h"
#include "battle/scripts/knights.h"
#include "battle/scripts/modebosses.h"
#include "battle/scripts/olympians.h"
#include "battle/scripts/slimes.h"
#include "battle/scripts/stensboars.h"
#include "battle/scripts/strikers.h"
#include "battle/scripts/titans.h"
#include "battle/scripts/towerguardians.h"
#include "battle/scripts/ultimateonly.h"

namespace gm {

namespace {

// Calls an entry point of the unit's script, found on the unit by class.
template <class T, void (T::*F)()>
void call(hero& u) {
    // F is a template argument, so each table row gets a plain function pointer with the method
    // fixed at compile time. A unit without a T component does nothing here.
    if (T* s = u.object().get<T>()) (s->*F)();
}

// Puts the script on a template, bound to its unit and passive component, with the
// effect objects and sounds its steps play (their looks are scene data) and, for a script
// serving several kinds, the variant index of this kind: its place in the table's row. The
// effects and sounds are made with the template's other pieces, on its first need.
template <class T>
void adder(hero& u, int variant) {
    // A name listed in both tables with the same script reaches this twice. The second call leaves
    // the first component, its variant and its children as they are.
    if (u.object().get<T>()) return;
    T& script = u.object().add<T>();
    script.hero = u;
    // These checks bind by field name at compile time: a script that declares no such field skips
    // the line. Renaming pass, skill or index in a script therefore still compiles but leaves the
    // field unset.
    if constexpr (requires { script.pass; }) script.pass = u.passive;
    if constexpr (requires { script.skill; }) script.skill = u.skills;
    if constexpr (requires { script.index; }) script.index = variant;
    u.object().deferChildren([](Object& o) {
        // The lambda captures nothing and finds the script again on the object it is handed, so it
        // holds no reference to adder's locals when it runs later.
        T* made = o.get<T>();
        if (!made) return;
        T& s = *made;
        auto effect = [&](const char* name) {
            Object& fx = o.addChild(name);
            fx.template add<Particles>();
            // An effect is handed out as its object, whereas a sound is handed out as the
            // AudioSource component itself.
            return ObjRef(fx);
        };
        auto sound = [&](const char* name) { return Ref<AudioSource>(o.addChild(name).template add<AudioSource>()); };
        // Some scripts play the attack sound without an attack effect of their own.
        if constexpr (requires { s.par; }) s.par = effect("par");
        if constexpr (requires { s.aud; }) s.aud = sound("aud");
        // A script that declares skillpar must declare skillaud too, or this does not compile. One
        // with skillaud alone gets the sound without an effect.
        if constexpr (requires { s.skillpar; }) {
            s.skillpar = effect("skillpar");
            s.skillaud = sound("skillaud");
        } else if constexpr (requires { s.skillaud; }) {
            s.skillaud = sound("skillaud");
        }
        // A drain's own effect and sound.
        if constexpr (requires { s.finish; }) {
            // finish stands for the pair: a script with it needs finishaud as well.
            s.finish = effect("finish");
            s.finishaud = sound("finishaud");
        }
        if constexpr (requires { s.transformpar; }) s.transformpar = effect("transformpar");
        // Here the sound's field is the one tested, and it requires counter beside it.
        if constexpr (requires { s.ctraud; }) {
            s.counter = effect("counter");
            s.ctraud = sound("ctraud");
        }
        // Pieces a script has beyond these (more effects, the screen's animations).
        if constexpr (requires { s.addparts(); }) s.addparts();
    });
}

// The normal turn of the kinds whose script has only an ultimate of its own.
void afterattack(hero& u) {
    // Fits the run signature without a script component: the turn goes straight to the unit's
    // passive, and a unit without one does nothing.
    if (u.passive) u.passive->afterattack();
}

// One script's entry in a table. A name's place in names is the variant given to add, so
// reordering names changes which variant a kind gets. add may be null when the row needs no
// component; run is called without a check, so each row must set it.
struct row {
    std::vector<std::string_view> names;
    void (*add)(hero&, int variant);
    void (*run)(hero&);
};

// Compared in this order, by exact text; no name stands twice in one table.
const std::vector<row>& attacks() {
    // Built on the first call and kept for the whole run at one address. The lookup indexes hold
    // pointers to these rows, and find tells the tables apart by address. The names view string
    // literals, so they stay valid as well.
    static const std::vector<row> table = {
    {{"King Arthur"}, adder<kingarthur>, call<kingarthur, &kingarthur::attack>},
    {{"Galahad"}, adder<galahad>, call<galahad, &galahad::attack>},
    {{"Leah"}, adder<leah>, call<leah, &leah::attack>},
    {{"Igraine"}, adder<igraine>, call<igraine, &igraine::attack>},
    {{"Vivian"}, adder<vivan>, call<vivan, &vivan::attack>},
    {{"Hephaistos"}, adder<hephaistos>, call<hephaistos, &hephaistos::attack>},
    {{"Ganieda"}, adder<gani>, call<gani, &gani::attack>},
    {{"Demeter"}, adder<demeter>, call<demeter, &demeter::attack>},
    {{"Lancelot"}, adder<lancelot>, call<lancelot, &lancelot::attack>},
    {{"Poseidon"}, adder<posiedon>, call<posiedon, &posiedon::attack>},
    {{"Athena"}, adder<athena>, call<athena, &athena::attack>},
    {{"Artemis"}, adder<artemis>, call<artemis, &artemis::attack>},
    {{"Hermes"}, adder<hermes>, call<hermes, &hermes::attack>},
    {{"Aphrodite"}, adder<aphro>, call<aphro, &aphro::attack>},
    {{"Merlin"}, adder<merlin>, call<merlin, &merlin::attack>},
    {{"Tower1"}, adder<tower1>, call<tower1, &tower1::attack>},
    {{"Tower2"}, adder<tower2>, call<tower2, &tower2::attack>},
    {{"Tower3"}, adder<tower3>, call<tower3, &tower3::attack>},
    {{"Tower4"}, adder<tower4>, call<tower4, &tower4::attack>},
    {{"Tower5"}, adder<tower5>, call<tower5, &tower5::attack>},
    {{"Raid"}, adder<raidas>, call<raidas, &raidas::attack>},
    {{"Mines"}, adder<mineb>, call<mineb, &mineb::attack>},
    {{"Ares"}, adder<ares>, call<ares, &ares::attack>},
    {{"Guinevere"}, adder<guinevere>, call<guinevere, &guinevere::attack>},
    {{"Morgan"}, adder<morgan>, call<morgan, &morgan::attack>},
    {{"Apollon"}, adder<apollon>, call<apollon, &apollon::attack>},
    {{"Ragnel"}, adder<ragnel>, call<ragnel, &ragnel::attack>},
    {{"Light Fairy", "Dark Fairy", "Ice Kitsune", "Fire Kitsune", "Wind Kitsune"}, adder<dheroes>, call<dheroes, &dheroes::attack>},
    {{"Wind Elemental", "Fire Ginie", "Dark Ninja", "Water Magician", "Light Wizard"}, adder<cheroes>, call<cheroes, &cheroes::attack>},
    {{"Blade Warrior"}, adder<ewarrior>, call<ewarrior, &ewarrior::attack>},
    {{"Kunoichi"}, adder<kunoichi>, call<kunoichi, &kunoichi::attack>},
    {{"Star Wielder"}, adder<lightw>, call<lightw, &lightw::attack>},
    {{"Amphitrite"}, adder<waterninja>, call<waterninja, &waterninja::attack>},
    {{"Charlotte"}, adder<charlotte>, call<charlotte, &charlotte::attack>},
    {{"Gawain"}, adder<gawain>, call<gawain, &gawain::attack>},
    {{"Mordred"}, adder<mordred>, call<mordred, &mordred::attack>},
    {{"Kronos"}, adder<kronos>, call<kronos, &kronos::attack>},
    {{"Dark Egg"}, adder<darkegg>, call<darkegg, &darkegg::attack>},
    {{"Dionysos"}, adder<dioynos>, call<dioynos, &dioynos::attack>},
    {{"Fire Golem", "Nature Golem", "Ice Golem"}, adder<golems>, call<golems, &golems::attack>},
    {{"Ultimate Golem"}, adder<golemz>, call<golemz, &golemz::attack>},
    {{"Fire boar", "Ice boar", "Wind boar", "Light boar", "Dark boar"}, adder<boars>, call<boars, &boars::attack>},
    {{"Fire sten", "Ice sten", "Wind sten", "Light sten", "Dark sten"}, adder<stens>, call<stens, &stens::attack>},
    {{"Goddess of Heal"}, adder<healgoddes>, call<healgoddes, &healgoddes::attack>},
    {{"Master Assassin"}, adder<masterassasin>, call<masterassasin, &masterassasin::attack>},
    {{"Darkness Knight"}, adder<darknessknight>, call<darknessknight, &darknessknight::attack>},
    {{"Slime Queen"}, adder<slimequeen>, call<slimequeen, &slimequeen::attack>},
    {{"Sledge of Mercy"}, adder<apollonsecond>, call<apollonsecond, &apollonsecond::attack>},
    {{"Dark Rift"}, adder<riftboss>, call<riftboss, &riftboss::attack>},
    {{"Fairy King", "Ninja Master"}, nullptr, afterattack},
    {{"Bomb"}, adder<bomb>, call<bomb, &bomb::attack>},
    };
    // Returned by reference on purpose: a copy would have another address and other rows.
    return table;
}

// The rows for queued ultimates. Not every row runs uskill: the dheroes, golemz and boars rows run
// attack again, and darknessknight runs master. A script serving several kinds should list its
// names in the same order here as in attacks(), since the variant is set by whichever table
// installs the component first.
const std::vector<row>& ultimates() {
    static const std::vector<row> table = {
    {{"King Arthur"}, adder<kingarthur>, call<kingarthur, &kingarthur::uskill>},
    {{"Galahad"}, adder<galahad>, call<galahad, &galahad::uskill>},
    {{"Leah"}, adder<leah>, call<leah, &leah::uskill>},
    {{"Igraine"}, adder<igraine>, call<igraine, &igraine::uskill>},
    {{"Vivian"}, adder<vivan>, call<vivan, &vivan::uskill>},
    {{"Hephaistos"}, adder<hephaistos>, call<hephaistos, &hephaistos::uskill>},
    {{"Ganieda"}, adder<gani>, call<gani, &gani::uskill>},
    {{"Demeter"}, adder<demeter>, call<demeter, &demeter::uskill>},
    {{"Poseidon"}, adder<posiedon>, call<posiedon, &posiedon::uskill>},
    {{"Lancelot"}, adder<lancelot>, call<lancelot, &lancelot::uskill>},
    {{"Athena"}, adder<athena>, call<athena, &athena::uskill>},
    {{"Artemis"}, adder<artemis>, call<artemis, &artemis::uskill>},
    {{"Hermes"}, adder<hermes>, call<hermes, &hermes::uskill>},
    {{"Aphrodite"}, adder<aphro>, call<aphro, &aphro::uskill>},
    {{"Merlin"}, adder<merlin>, call<merlin, &merlin::uskill>},
    {{"Tower1"}, adder<tower1>, call<tower1, &tower1::uskill>},
    {{"Tower2"}, adder<tower2>, call<tower2, &tower2::uskill>},
    {{"Tower3"}, adder<tower3>, call<tower3, &tower3::uskill>},
    {{"Tower4"}, adder<tower4>, call<tower4, &tower4::uskill>},
    {{"Tower5"}, adder<tower5>, call<tower5, &tower5::uskill>},
    {{"Raid"}, adder<raidas>, call<raidas, &raidas::uskill>},
    {{"Mines"}, adder<mineb>, call<mineb, &mineb::uskill>},
    {{"Ares"}, adder<ares>, call<ares, &ares::uskill>},
    {{"Guinevere"}, adder<guinevere>, call<guinevere, &guinevere::uskill>},
    {{"Morgan"}, adder<morgan>, call<morgan, &morgan::uskill>},
    {{"Apollon"}, adder<apollon>, call<apollon, &apollon::uskill>},
    {{"Ragnel"}, adder<ragnel>, call<ragnel, &ragnel::uskill>},
    {{"Light Fairy", "Dark Fairy", "Ice Kitsune", "Fire Kitsune", "Wind Kitsune"}, adder<dheroes>, call<dheroes, &dheroes::attack>},
    {{"Wind Elemental", "Fire Ginie", "Dark Ninja", "Water Magician", "Light Wizard"}, adder<cheroes>, call<cheroes, &cheroes::uskill>},
    {{"Blade Warrior"}, adder<ewarrior>, call<ewarrior, &ewarrior::uskill>},
    {{"Kunoichi"}, adder<kunoichi>, call<kunoichi, &kunoichi::uskill>},
    {{"Star Wielder"}, adder<lightw>, call<lightw, &lightw::uskill>},
    {{"Amphitrite"}, adder<waterninja>, call<waterninja, &waterninja::uskill>},
    {{"Charlotte"}, adder<charlotte>, call<charlotte, &charlotte::uskill>},
    {{"Gawain"}, adder<gawain>, call<gawain, &gawain::uskill>},
    {{"Kronos"}, adder<kronos>, call<kronos, &kronos::uskill>},
    {{"Dionysos"}, adder<dioynos>, call<dioynos, &dioynos::uskill>},
    {{"Dark Egg"}, adder<darkegg>, call<darkegg, &darkegg::uskill>},
    {{"Mordred"}, adder<mordred>, call<mordred, &mordred::uskill>},
    {{"Fire Golem", "Nature Golem", "Ice Golem"}, adder<golems>, call<golems, &golems::uskill>},
    {{"Ultimate Golem"}, adder<golemz>, call<golemz, &golemz::attack>},
    {{"Fairy King"}, adder<fairyking>, call<fairyking, &fairyking::uskill>},
    {{"Ninja Master"}, adder<ninjamaster>, call<ninjamaster, &ninjamaster::uskill>},
    {{"Goddess of Heal"}, adder<healgoddes>, call<healgoddes, &healgoddes::uskill>},
    {{"Blade Master"}, adder<blademasta>, call<blademasta, &blademasta::uskill>},
    {{"Shield Warrior"}, adder<shieldwar>, call<shieldwar, &shieldwar::uskill>},
    {{"King of The Sea"}, adder<kingofsea>, call<kingofsea, &kingofsea::uskill>},
    {{"Fire boar", "Ice boar", "Wind boar", "Light boar", "Dark boar"}, adder<boars>, call<boars, &boars::attack>},
    {{"Fire sten", "Ice sten", "Wind sten", "Light sten", "Dark sten"}, adder<stens>, call<stens, &stens::uskill>},
    {{"Master Assassin"}, adder<masterassasin>, call<masterassasin, &masterassasin::uskill>},
    {{"K. Artemis"}, adder<kartemis>, call<kartemis, &kartemis::uskill>},
    {{"Darkness Knight"}, adder<darknessknight>, call<darknessknight, &darknessknight::master>},
    {{"Slime Queen"}, adder<slimequeen>, call<slimequeen, &slimequeen::uskill>},
    {{"Berserker"}, adder<berserk>, call<berserk, &berserk::uskill>},
    {{"Puppeteer"}, adder<puppeter>, call<puppeter, &puppeter::uskill>},
    {{"Slice of Death"}, adder<sliceofdeath>, call<sliceofdeath, &sliceofdeath::uskill>},
    {{"Sledge of Mercy"}, adder<apollonsecond>, call<apollonsecond, &apollonsecond::uskill>},
    };
    return table;
}

// A table's rows by name, with the name's place in its row: asked at every attack and
// for every unit a scene makes.
struct named {
    // Points into a static table, which is const and so never moves its rows.
    const row* r;
    int variant;
};
// The keys view the table's literals and the values point at its rows, so the table must outlive
// the map. try_emplace keeps the first entry for a name, which matches reading the table from the
// top. "Ice Kitsune", third in its row, maps to variant 2.
std::unordered_map<std::string_view, named> byname(const std::vector<row>& table) {
    std::unordered_map<std::string_view, named> out;
    for (const row& r : table)
        for (size_t i = 0; i < r.names.size(); ++i) out.try_emplace(r.names[i], named{&r, static_cast<int>(i)});
    return out;
}

// Returns the row serving a name, or null when the table has none. Both indexes are made on the
// first call, whichever table is asked for.
const row* find(const std::vector<row>& table, const std::string& name, int* variant = nullptr) {
    static const auto attacking = byname(attacks()), ultimate = byname(ultimates());
    // The choice is by address, so any vector other than the one attacks() returns is looked up
    // among the ultimates.
    const auto& names = &table == &attacks() ? attacking : ultimate;
    // The match is exact and depends on case: "Fire boar" is found, "Fire Boar" is not.
    const auto it = names.find(name);
    if (it == names.end()) return nullptr;
    // Written only on success, so a caller that reads it must start it with a value of its own.
    if (variant) *variant = it->second.variant;
    return it->second.r;
}

}  // namespace

// Reached from hero::launch on a normal turn, and from hero::useskill when the unit has no passive
// or its form is 0 or less, so such a queued ultimate charges the bar too. Starting from 0, the
// bar goes 30, 60, 90, 120. It also rises for a name without a row.
void hero::attack() {
    // Every normal attack charges the bar, whatever the script then does.
    skillbar += 30;
    if (const row* r = find(attacks(), heroname)) r->run(*this);
}

// hero::useskill comes here for units whose passive has a form above 0. The bar is not touched in
// this function, and a name without a row does nothing.
void skill::activeskill() {
    if (!hero) return;
    if (const row* r = find(ultimates(), hero->heroname)) r->run(*hero);
}

// The search through the result keeps a name that stands in both tables, such as "King Arthur", at
// its first place. Names found only among the ultimates, such as "Blade Master", therefore follow
// all the attack names.
std::vector<std::string_view> scriptednames() {
    std::vector<std::string_view> out;
    for (const auto* table : {&attacks(), &ultimates()})
        for (const row& r : *table)
            for (std::string_view n : r.names)
                if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    return out;
}

// Needs heroname, passive and skills set beforehand, because the name selects the rows and adder
// copies the other two into the script at once.
void addscript(hero& u) {
    for (const auto* table : {&attacks(), &ultimates()}) {
        int variant = 0;
        // The null check on add matters for "Fairy King": its attack row installs nothing, and its
        // ultimate row then adds the fairyking component.
        if (const row* r = find(*table, u.heroname, &variant); r && r->add) r->add(u, variant);
    }
}

}  // namespace gm

#pragma once
// The battle screen controller: sets a battle up for a mode, spawns the player's lineup as
// units, runs the timed turn loop and keeps the auto and speed switches in the local record.
#include <map>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "battle/battlewatch.h"
#include "battle/hero.h"
#include "platform/media.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class bosshp;
class database;
class heroinv;
class heromini;
class herochoice;
class idlebattle;
class items;
class lineup;
class mainhero;
class settings;
class skillsdisc;
class ygettconstant;

class battlesys : public Comp<battlesys> {
public:
    // How a battle ends for the player: the end animation, and the event-key chance in
    // percent (0 none), drawn before or after the mode's result.
    struct endrow {
        enum class anim { none, win, lose } animation = anim::win;
        int key = 0;
        bool keyfirst = false;
    };
    // One row of the mode table (scene data).
    struct moderow {
        int battletype = 0;
        int maxround = 0;
        bool boss = false;            // `two` anchor and the boss layout
        float volume = 0;
        int music = 0, background = 0;
        int wavetext = -1;            // text number put before `wave`, -1 none
        std::string wave;
        bool hideclose = false;       // hides `tobeclose` for the battle
        bool bindboss = false;        // binds the boss bar to the first enemy
        float startdelay = 2;         // below 0: the mode starts the loop itself
        // Rows whose mode has boss stages (battlemode::bossstage): the boss values.
        bool bossstages = false;
        int bossmusic = 0, bossbackground = 0;
        int minkind = 0;              // lineup heroes of lower kinds stay out
        bool autobattle = false;      // the player's full bars fire whatever the switch
        float timescale = 0;          // above 0: the battle speed, whatever is chosen
        float slimedamage = 1;        // factor on hits taken by units named "... Slime"
        bool pausemusic = true;       // the end pauses the main music
        bool keynotice = true;        // a key won shows its notice
        endrow win;
        endrow loss{endrow::anim::lose};
        std::optional<endrow> laterloss;   // a loss past the mode's first wave
    };

    // --- battle state ---
    int battletype = 0;
    std::vector<Ref<hero>> heroes, enemies;
    // Entry k: the template of hero kind k (0..54), then the monster and boss templates.
    std::vector<Ref<hero>> herotemplates;
    static constexpr int herokinds = 55;
    // The template of id `kind`; null outside the list or when it is gone.
    const hero* gettemplate(int kind) const {
        if (kind < 0 || kind >= static_cast<int>(herotemplates.size())) return nullptr;
        return herotemplates[static_cast<size_t>(kind)].get();
    }
    // The template of a stored hero kind: null for a kind outside 0..54, which no hero has
    // (a monster's id in a record is refused, never fielded as the monster).
    const hero* herotemplate(int kind) const { return kind >= 0 && kind < herokinds ? gettemplate(kind) : nullptr; }
    // The id of the first template with that display name, -1 when none has it.
    int templateid(const std::string& name) const;
    std::vector<Ref<hero>> listas;          // the acting order
    int round = 0, maxround = 0;
    float turntimer = 0;
    int speedindex = 0;
    bool started = false, waiting = false;
    // The battle's own random stream, seeded as the battle starts: the seed given by
    // seednext(), else one drawn from the game's source. Nothing outside the battle draws
    // from it, so the same seed and frame rate replay on any screen.
    void seednext(uint64_t seed) { nextseed_ = seed; }
    Random& random() { return random_; }
    Ref<hero> attacker;
    int varies = 1, varies1 = 2, varies2 = 0;

    // --- scene links ---
    std::vector<ObjRef> posally, posally2, posenemy, posenemy2, center;
    ObjRef parentzo, parent;
    std::vector<Ref<heromini>> rhero;
    ObjRef one, two;
    ObjRef showroundsob;
    Ref<Label> showrounds, showwave;
    Ref<AudioSource> aud;
    std::vector<std::string> clips, bgs, bgss;
    Ref<Image> bg;
    Ref<Animation> starts;
    ObjRef marker;
    ObjRef auto_;                           // the auto-battle indicator; auto is on while shown
    std::vector<ObjRef> spds;               // the three speed indicators; one is shown
    ObjRef normamenu, battlemenu;
    Ref<Animation> win, lose;
    Ref<AudioSource> winaud, loseaud, mainaud;
    std::vector<ObjRef> tobeclose;
    ObjRef rew5, ree2;
    ObjRef skilldisc;
    Ref<Label> showskilldisc;
    Ref<AudioSource> tick, skillcastaud;
    Ref<gm::bosshp> bosshp;
    ObjRef takedmg, layers, stunob, revpar;
    std::vector<ObjRef> awakenpars;
    std::vector<moderow> modes;

    // --- other components ---
    Ref<database> data;
    Ref<herochoice> heroc;
    Ref<gm::items> items;
    Ref<gm::heroinv> heroinv;
    Ref<gm::lineup> lineup;
    Ref<mainhero> main;
    Ref<settings> set;
    Ref<skillsdisc> skilldis;
    Ref<ygettconstant> yget;
    Ref<idlebattle> idle;                   // its stage: a new player's first battle

    // Told of the battle's course when set (the headless runner's log).
    battlewatch* watch = nullptr;

    // --- modes ---
    // Registers `m` (a component) as the mode of battles numbered `battletype`.
    template <class T>
    void addmode(int battletype, T& m) {
        static_assert(std::is_base_of_v<battlemode, T> && std::is_base_of_v<Component, T>);
        plugged_[battletype] = {Ref<Component>(static_cast<Component&>(m)), &m};
    }
    // The registered mode of the current `battletype`, null when none (or it is gone).
    battlemode* mode() const;
    // A plugged mode holds the new player's first battle: its turns wait for the tutorial
    // and it cannot be left.
    bool firstbattle() const;

    // --- set-up ---
    void readynormal();
    // How many of the lineup's heroes readynormal() fields under the current mode row.
    int fieldable() const;
    void startbattle();
    void startbat();
    void goz();
    void autoon();
    void autooff();
    void setspd();
    void updt();

    // --- turn loop ---
    void update(float dt) override;
    void orderspeed();
    void ministart();
    void pze2();
    void showskills(int x);
    void opendown(int q);
    void delp();
    void cancelshowskill();

    // --- result and hand-back ---
    // 0 while the battle goes on; otherwise the end is scheduled or a wave is refilled.
    int checkresult();
    // The ends; each does nothing once the battle has ended.
    void winf();
    void losef();
    // The quit control: ends the battle as lost.
    void quitbattle();
    // Removes every unit and sets the time scale back to 1.
    void clear();
    // The hired mercenary joins the team at the first free lineup place, graded by the
    // account level.
    // A hired mercenary of kind offset `chosen` joins the player's side.
    void hiresum(int chosen);

    bool bossbattle() const;
    // The factor on hits taken by units named "... Slime" in this mode.
    float slimefactor() const {
        const moderow* r = row();
        return r ? r->slimedamage : 1;
    }
    // The numbered text in the chosen language.
    std::string text(int n) const;
    // The event-key chance of `percent`: a key won is added, saved and noticed.
    void eventkey(int percent, bool notice = true);
    // What the boss modes are handed: the first enemy's health (0 when its entry is
    // empty) and whether the boss fell.
    float bosshealth() const;
    bool bossfell() const;

private:
    const moderow* row() const;
    void findportraits();
    // The ultimate conversion of full skill bars, for one side.
    void convert(const std::vector<Ref<hero>>& side, bool skipslimes);
    void portraits();
    // The end of a round; true when the round cap has ended the battle.
    bool roundend(bool literal);
    int kindof(const hero& u) const;
    // Both ends: screen, animation, key chance and the mode's result.
    void finish(bool won);
    struct plug {
        Ref<Component> owner;
        battlemode* mode = nullptr;
    };
    std::map<int, plug> plugged_;
    // The last speed seen of the unit of each list entry, for entries emptied since.
    std::vector<float> heroesspeed_, enemiesspeed_;
    void notespeeds();
    // A quit's end, due 0.1 s and 0.2 s after it, concerns the battle quit: a battle begun
    // before it ends the quit first, and keeps its own units and speed.
    void endquit();
    bool quitpending_ = false;
    int quittype_ = 0;
    std::vector<Ref<hero>> quitunits_;
    Random random_;
    std::optional<uint64_t> nextseed_;
    int begun_ = 0, quitbegun_ = 0;   // battles begun, and when the quit was
};

}  // namespace gm

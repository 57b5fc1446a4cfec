#pragma once
// The hero catalogue. It answers the three skill texts of every hero kind (normal attack,
// ultimate, passive) in the player's language for every screen that describes a hero.
// The texts are scene data (skilltexts.json).
//
// Its panel shows one kind at a time and steps through the kinds of one grade: with a
// grade ticket the chosen kind joins the roster with a short reveal, with the magic book
// it replaces the kind of one roster slot.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class heroinv;
class inventory;
class mainhero;
class power;

class skillsdisc : public Comp<skillsdisc> {
public:
    static constexpr const char* kSkillFile = "skilltexts.json";
    static constexpr int kKinds = 55;

    std::vector<Ref<Label>> showstats;   // 0 name, 1 health, 2 attack, 3 defence, 4 speed, 5-7 skills
    ObjRef tempob;                       // the model of the shown kind
    Ref<gm::mainhero> main;              // its skill icon lists
    std::vector<Ref<Image>> skillsicons;
    ObjRef stand;                        // the shown model's parent
    Ref<battlesys> bm;                   // the hero templates
    int savedindex = 0;                  // the kind shown
    int multiplier = 0;                  // first kind of the range browsed: a grade's first, or 40
    Ref<gm::inventory> inv;
    Ref<gm::heroinv> heroinv;
    Ref<database> data;
    // The reveal: name, grade background sprites and image, grade label.
    Ref<Label> showname;
    std::vector<std::string> bgs;
    Ref<Image> tier;
    Ref<Label> showtier;
    ObjRef firs;                         // the reveal panel
    ObjRef particleffect;                // effect template (particles with a sound)
    ObjRef effectparent, heroparent;
    Ref<Animator> anis;                  // reveal animator, state "sum"
    ObjRef ban;                          // blocking overlay, shown from the confirm on
    ObjRef close;                        // the reveal's close button
    Ref<data1> local;   // the language is element 7 of `local->into`: 0 English, 3 Turkish
    Ref<AudioSource> switchaud;
    int chooseonone = 0;                 // the roster slot a switch changes
    int counter = 0;                     // 1 while a reveal is pending
    ObjRef effectz, tempobz;             // running effect and revealed model
    Ref<gm::power> power;

    // Shows kind `savedindex`: name, base stats, skill texts and icons, model.
    void choose();
    void next();
    void back();
    // Spends a ticket of the shown kind's grade and reveals that kind.
    void confirm();
    void sumze1sp();
    void delz1sp();
    void finish();
    void norm();
    void closes();
    // Spends a magic book and gives slot `chooseonone` the shown kind.
    void switchonfirm();

    // Reads and checks the skill texts; throws DataError naming the file and the entry.
    // Copies of the component share the texts.
    void loadskills(DataFiles& files);

    // The text of skill 1, 2 or 3 of `kind` (0..54) in the current language; empty for
    // another kind or language, and before the texts are loaded.
    std::string skill1(int kind) const { return skilltext(kind, 0); }
    std::string skill2(int kind) const { return skilltext(kind, 1); }
    std::string skill3(int kind) const { return skilltext(kind, 2); }

private:
    ObjRef model(int kind, Object* parent, float scale) const;
    using three = std::array<std::string, 3>;
    struct skilltexts {
        std::vector<three> english, turkish;
    };
    std::string skilltext(int kind, int skill) const;
    std::shared_ptr<const skilltexts> skills_;
};

}  // namespace gm

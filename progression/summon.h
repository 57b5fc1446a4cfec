#pragma once
// Summoning from books. Four book kinds, each with a single summon (one book, one hero)
// and a multiple one (ten books, ten rolled heroes and one extra hero of the book's top
// grade). The spent count is written straight to the record; only once that write has
// landed do the progress hooks and the reveal run. The reveal is a chain of delayed
// calls that rolls and delivers one hero per step, or breaks it into lava when the
// player has switched on auto-break for its grade.
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/datafiles.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class heroinv;
class inventory;

class summon : public Comp<summon> {
public:
    static constexpr const char* kFile = "summon.json";
    static constexpr int kBooks = 4;
    static constexpr int kGrades = 5;      // D, C, B, A, S
    static constexpr int kBreakable = 4;   // D .. A can be broken into lava

    // One book kind as the scene data gives it.
    struct book {
        int refusal = 0;             // text shown when the books are short
        int step = 0;                // new-player step the summon completes
        bool counted = false;        // counted in `totalsum`
        std::vector<int> bands;      // upper roll (1..100) of each grade, by grade; 0: never
        int top = 0;                 // top grade, also the extra hero's grade
        bool linger = false;         // the top grade holds the reveal 1.8 s instead of 1 s
        int tutorialgrade = -1;      // grade of every roll during the tutorial; -1: none
    };

    std::vector<Ref<Label>> showres;       // counts of book1..book4
    Ref<gm::inventory> inv;
    Ref<gm::heroinv> heroinv;
    Ref<database> data;
    ObjRef error;                          // error panel; its child label shows the message
    ObjRef particleffect;                  // reveal effect template
    Ref<gm::data> server;                  // the session record
    ObjRef ban;                            // the reveal panel
    Ref<Animator> anis;                    // reveal animator, state "sum"
    ObjRef close;                          // the reveal's close control
    ObjRef effectparent, heroparent;
    Ref<Label> showname, showtier;
    std::vector<std::string> bgs;          // grade backgrounds D..S
    Ref<Image> tier;
    Ref<battlesys> bm;                     // hero templates
    ObjRef firs;                           // highlight of a top-grade or extra hero
    std::vector<ObjRef> autos;             // auto-break markers D, C, B, A; on while shown
    ObjRef tut;                            // tutorial pointer
    std::vector<int> saveds = std::vector<int>(4, 0);     // player keys saveds0..saveds3
    int totalsum = 0;                                     // heroes summoned so far
    ObjRef tempob;                         // the revealed hero model
    ObjRef effectz;                        // the running reveal effect
    int counter = 0;                       // reveals still to schedule after this one
    bool doubleint = false;                // a multiple summon still owes its extra hero

    std::vector<book> books;               // Common, Rare, Premium, Sun
    std::vector<int> lava;                 // lava of a broken D, C, B, A hero

    // Reads and checks the book table; throws DataError naming the file and the entry.
    void load(DataFiles& files);

    // The saved auto-break choices show once the player record is loaded.
    void start() override;

    void open();
    void commmonsummonx1();
    void commmonsummonx10();
    void raresummonx1();
    void raresummonx10();
    void premiumsummonx1();
    void premiumsummonx10();
    void sunsummonx1();
    void sunsummonx10();
    void setzon(int x);
    void setzoff(int x);
    void closes();

    void sumze1();
    void sumze2();
    void sumze3();
    void sumze4();
    void delz1();
    void delz2();
    void delz3();
    void delz4();
    void sumze1sp();
    void sumze2sp();
    void sumze3sp();
    void sumze4sp();
    void delz1sp();
    void delz2sp();
    void delz3sp();
    void delz4sp();
    void norm();
    void finish();

private:
    // Every hero of a summon is drawn, and stored with the books, before the reveal shows
    // them one by one.
    struct drawn {
        int grade = 0, kind = 0;
        int slot = -1;        // the roster slot it takes; -1: none (broken, or no room)
        bool broken = false;  // turned into lava
    };
    int& count(int b);
    void sumz(int b, int n);
    void continuation(int b, int n);
    void save(const std::string& key, int value);
    void refuse(int textnumber);
    void revealstart(int b, bool extra);
    void herostep(int b);
    void extrastep(int b);
    int rollgrade(int b);
    void slowmotion();
    void deliver(const drawn& d);
    void present(const drawn& d);
    // The next hero of the summon being revealed.
    drawn next();

    std::vector<drawn> drawn_;
    size_t shown_ = 0;
};

}  // namespace gm

/*
 * Turns spent books into heroes in two phases. sumz checks the books and the roster, draws every
 * hero at once, reserves slots and sends the outcome as one grouped write; continuation starts the
 * reveal when that write completes, and a refused write is undone in memory. The reveal is a timed
 * chain: revealstart clears the stage, herostep or extrastep takes the next drawn hero, present
 * shows and places it, and finish brings up the close control. The steps share drawn_, shown_,
 * counter and doubleint, so one summon may run at a time, and the visible ban panel holds back a
 * second.
 */
#include "progression/summon.h"

#include "battle/battlesys.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/herochoice.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/ygettconstant.h"
#include "events/newevents.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "modes/idle/idlebattle.h"
#include "platform/engine.h"

namespace gm {

namespace {

constexpr double kEffectLife = 1.2;
constexpr double kShowDelay = 0.27;     // reveal start to hero shown
constexpr double kNextDelay = 1;        // hero shown to the next reveal start
constexpr double kLingerDelay = 1.8;    // the same after a book's top grade
constexpr double kEndDelay = 1;         // hero shown to slow-motion end and to the close control
constexpr float kMultiSpeed = 1.5f;
constexpr float kSlow = 0.5f;
constexpr float kModelScale = 0.4f;
constexpr int kHeroLimit = 50;          // a single summon needs a free slot
constexpr int kMultiLimit = 40;         // a multiple one needs eleven
constexpr int kFullText = 1071;
constexpr int kTitleSummons = 1000;
constexpr const char* kLetters[] = {"D", "C", "B", "A", "S"};

}  // namespace

// Replaces the tables in place while reading, so a failed check leaves what had been read up to
// then. sumz turns away a book index that has no entry.
void summon::load(DataFiles& files) {
    const DataReader file(kFile, files.load(kFile));
    const DataReader list = file.at("books");
    if (list.size() != kBooks) list.fail("expected the four books: Common, Rare, Premium, Sun");
    books.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader r = list.at(i);
        book b;
        b.refusal = r.at("refusal").integer();
        b.step = r.at("step").integer();
        b.counted = r.at("counted").boolean();
        const DataReader bands = r.at("bands");
        if (bands.size() != kGrades) bands.fail("expected one upper roll per grade D..S");
        // Upper rolls must rise so that a grade owns the gap above the one before it. With 0, 60,
        // 90, 100, 0 neither D nor S can be rolled, C takes 1 to 60, B 61 to 90 and A 91 to 100.
        // Zeros do not move `last`, so they may stand between two grades.
        int last = 0;
        for (size_t g = 0; g < bands.size(); ++g) {
            const int upper = bands.at(g).integer();
            if (upper != 0 && (upper <= last || upper > 100)) bands.at(g).fail("expected 0 or a rising roll 1..100");
            if (upper != 0) last = upper;
            b.bands.push_back(upper);
        }
        // With a lower end, a high roll would match no band and rollgrade would fall through to
        // the top grade.
        if (last != 100) bands.fail("the last band must end at 100");
        b.top = r.at("top").integer();
        if (b.top < 0 || b.top >= kGrades) r.at("top").fail("expected a grade 0..4");
        b.linger = r.at("linger").boolean();
        b.tutorialgrade = r.has("tutorialgrade") ? r.at("tutorialgrade").integer() : -1;
        if (b.tutorialgrade < -1 || b.tutorialgrade >= kGrades) r.at("tutorialgrade").fail("expected a grade 0..4");
        books.push_back(b);
    }
    const DataReader lv = file.at("lava");
    if (lv.size() != kBreakable) lv.fail("expected the lava of grades D, C, B, A");
    lava.clear();
    for (size_t g = 0; g < lv.size(); ++g) {
        if (lv.at(g).integer() < 0) lv.at(g).fail("expected 0 or more");
        lava.push_back(lv.at(g).integer());
    }
    const DataReader sprites = file.at("bgs");
    if (sprites.size() != kGrades) sprites.fail("expected one background per grade D..S");
    bgs.clear();
    for (size_t g = 0; g < sprites.size(); ++g) bgs.push_back(sprites.at(g).text());
}

void summon::start() {
    // The markers are more than display: sumz asks whether a marker is shown to decide on
    // breaking, so this restores the setting itself.
    for (size_t i = 0; i < autos.size() && i < saveds.size(); ++i) show(autos[i], saveds[i] == 1);
}

void summon::open() {
    if (!inv) return;
    for (int b = 0; b < kBooks && b < static_cast<int>(showres.size()); ++b)
        if (showres[static_cast<size_t>(b)]) showres[static_cast<size_t>(b)]->setText(std::to_string(count(b)));
}

// Hands out the inventory's own counter, so a change through the reference is the spend itself.
// Callers must have checked inv and must keep b within 0..3; neither is tested here.
int& summon::count(int b) {
    int* counters[] = {&inv->book1, &inv->book2, &inv->book3, &inv->book4};
    return *counters[b];
}

void summon::save(const std::string& key, int value) {
    if (data) data->sendnormaldata(key, value);
}

void summon::refuse(int textnumber) {
    const ygettconstant* texts = data && data->heroc ? data->heroc->yget.get() : nullptr;
    showmessage(error, texts ? texts->gettext(textnumber) : std::string());
}

void summon::commmonsummonx1() { sumz(0, 1); }
void summon::commmonsummonx10() { sumz(0, 10); }
void summon::raresummonx1() { sumz(1, 1); }
void summon::raresummonx10() { sumz(1, 10); }
void summon::premiumsummonx1() { sumz(2, 1); }
void summon::premiumsummonx10() { sumz(2, 10); }
void summon::sunsummonx1() { sumz(3, 1); }
void summon::sunsummonx10() { sumz(3, 10); }

// Nothing changes until books and roster have both been checked, so a refusal leaves just its
// message. From show(ban) on, an early end has to give the books back and hide the panel again.
void summon::sumz(int b, int n) {
    if (!inv || !heroinv || b >= static_cast<int>(books.size())) return;
    // A second summon while a reveal runs would start a second chain over `counter`.
    if (shown(ban)) return;
    int& books_ = count(b);
    if (books_ < n) return refuse(books[static_cast<size_t>(b)].refusal);
    // The count is taken before the summon: 49 heroes plus one, or 39 plus eleven, both end at 50.
    if (heroinv->getcount() >= (n == 1 ? kHeroLimit : kMultiLimit)) return refuse(kFullText);
    show(ban);
    show(close, false);
    books_ -= n;
    open();
    const std::string uid = server ? server->stringo[0] : std::string();
    if (uid.empty() || !data) {
        count(b) += n;
        open();
        show(ban, false);
        return;
    }
    // Every hero is drawn now, in the order the reveal shows them, and stored with the
    // spent books in one update: the books are never spent without the heroes.
    const book& k = books[static_cast<size_t>(b)];
    drawn_.clear();
    shown_ = 0;
    for (int i = 0; i < n; ++i) {
        const int g = rollgrade(b);
        // Hero kinds lie in blocks of five by grade: B is grade 2, so its block starts at kind 10.
        drawn_.push_back({g, 5 * g + engine().random().range(0, 5)});
    }
    if (n == 10) drawn_.push_back({k.top, 5 * k.top + engine().random().range(0, 5)});
    int gained = 0;
    for (drawn& d : drawn_) {
        const size_t g = static_cast<size_t>(d.grade);
        // Grade S is 4 and fails the kBreakable test, so it is kept whatever the markers say. The
        // decision is fixed here; switching a marker during the reveal does not alter a drawn
        // hero.
        d.broken = d.grade < kBreakable && g < autos.size() && shown(autos[g]) && g < lava.size();
        if (d.broken) {
            gained += lava[g];
            continue;
        }
        // Reserved until the reveal shows its hero, so that no hero granted meanwhile
        // takes the slot this one is stored in.
        d.slot = heroinv->reserve();
    }
    inv->lava += gained;
    // Refused for good: nothing was stored, so nothing is spent and nothing revealed.
    auto giveback = [this, b, n, gained] {
        if (!inv) return;
        if (heroinv)
            for (const drawn& d : drawn_) heroinv->release(d.slot);
        // Adds n instead of restoring an earlier total, so books gained while the write was
        // pending are kept.
        count(b) += n;
        inv->lava -= gained;
        drawn_.clear();
        shown_ = 0;
        open();
        show(ban, false);
    };
    database::group together(data.get(), safe([this, b, n, giveback](const DbResult& r) {
        if (!r.completed()) return giveback();
        continuation(b, n);
    }));
    save("book" + std::to_string(b + 1), books_);
    for (const drawn& d : drawn_)
        if (d.slot >= 0) heroinv->savenewhero(d.slot, d.kind);
    if (gained > 0) save("lava", inv->lava);
}

// Moves the shared cursor on, so a reveal step must call it exactly once. Past the end it gives a
// default drawn of grade 0 with no slot.
summon::drawn summon::next() { return shown_ < drawn_.size() ? drawn_[shown_++] : drawn{}; }

void summon::continuation(int b, int n) {
    const book& k = books[static_cast<size_t>(b)];
    if (data) data->notices.post(HeroesSummoned{k.step, n});
    // The test comes before the addition, so the total can overshoot: 995 becomes 1005 after a
    // multiple summon, and counting then stops. n is 10 there, so the extra hero is not counted.
    if (k.counted && totalsum < kTitleSummons) {
        totalsum += n;
        save("totalsum", totalsum);
    }
    if (n == 1) {
        doubleint = false;
        counter = 0;
        revealstart(b, false);
    } else {
        doubleint = true;
        if (anis) anis->speed = kMultiSpeed;
        revealstart(b, false);
        // Setting it after revealstart is in time, because herostep first reads it kShowDelay
        // later. Ten ordinary steps see 10 down to 1, and the one that sees 1 schedules the extra
        // hero, which makes eleven reveals.
        counter = 10;
    }
}

// The digit in these names counts books from one while the argument counts from zero. The names
// passed to invoke are built with the same b + 1.
void summon::sumze1() { revealstart(0, false); }
void summon::sumze2() { revealstart(1, false); }
void summon::sumze3() { revealstart(2, false); }
void summon::sumze4() { revealstart(3, false); }
void summon::sumze1sp() { revealstart(0, true); }
void summon::sumze2sp() { revealstart(1, true); }
void summon::sumze3sp() { revealstart(2, true); }
void summon::sumze4sp() { revealstart(3, true); }
void summon::delz1() { herostep(0); }
void summon::delz2() { herostep(1); }
void summon::delz3() { herostep(2); }
void summon::delz4() { herostep(3); }
void summon::delz1sp() { extrastep(0); }
void summon::delz2sp() { extrastep(1); }
void summon::delz3sp() { extrastep(2); }
void summon::delz4sp() { extrastep(3); }

void summon::revealstart(int b, bool extra) {
    // The Rare book's extra hero closes 1 s after its reveal start.
    if (extra && b == 1) invoke("finish", kEndDelay, [this] { finish(); });
    if (!extra) show(firs, false);
    if (tempob) scene().destroy(tempob.get());
    tempob = nullptr;
    if (particleffect) {
        Object& e = scene().instantiate(*particleffect, effectparent.get());
        e.position = {};
        scene().destroy(&e, kEffectLife);
        effectz = ObjRef(e);
        e.setActive(true);
    }
    const std::string n = std::to_string(b + 1);
    if (extra)
        invoke("delz" + n + "sp", kShowDelay, [this, b] { extrastep(b); });
    else
        invoke("delz" + n, kShowDelay, [this, b] { herostep(b); });
}

// Returns the first grade whose upper roll is not below r. With bands 0, 60, 90, 100, 0 a roll of
// 75 passes D and C and stops at B. A band of 0 cannot match because rolls start at 1.
int summon::rollgrade(int b) {
    const book& k = books[static_cast<size_t>(b)];
    const int r = engine().random().range(1, 101);
    const bool tutorial = data && data->heroc && data->heroc->tutorailstate <= 2;
    if (tutorial && k.tutorialgrade >= 0) return k.tutorialgrade;
    for (int g = 0; g < kGrades; ++g)
        if (r <= k.bands[static_cast<size_t>(g)]) return g;
    return k.top;
}

// Halves the animator's present speed, so 1.5 becomes 0.75, and needs one norm() to bring it back.
// The effect stays slow until it is destroyed.
void summon::slowmotion() {
    show(firs);
    if (effectz) {
        if (auto* p = effectz->getInChildren<Particles>()) p->simulationSpeed = kSlow;
        if (auto* a = effectz->getInChildren<AudioSource>()) a->pitch = kSlow;
    }
    if (anis) anis->speed /= 2;
}

void summon::herostep(int b) {
    const book& k = books[static_cast<size_t>(b)];
    const std::string n = std::to_string(b + 1);
    const drawn d = next();
    const bool top = d.grade == k.top;
    if (top) {
        slowmotion();
        // Normal speed returns after 1 s, while the next hero appears after 1.27 s at the
        // earliest, so two top heroes in a row do not halve the speed twice.
        invoke("norm", kEndDelay, [this] { norm(); });
    }
    const double after = top && k.linger ? kLingerDelay : kNextDelay;
    if (counter <= 0) {
        invoke("finish", kEndDelay, [this] { finish(); });
    } else if (doubleint && counter < 2) {
        --counter;
        invoke("sumze" + n + "sp", after, [this, b] { revealstart(b, true); });
        doubleint = false;
    } else {
        --counter;
        invoke("sumze" + n, after, [this, b] { revealstart(b, false); });
    }
    present(d);
}

void summon::extrastep(int b) {
    const drawn d = next();
    slowmotion();
    // For the Rare book revealstart has already scheduled finish, 0.73 s after the hero is shown;
    // a second one here would run checkheroes twice.
    if (b != 1) invoke("finish", kEndDelay, [this] { finish(); });
    invoke("norm", kEndDelay, [this] { norm(); });
    present(d);
}

void summon::present(const drawn& d) {
    const int g = d.grade;
    const int kind = d.kind;
    if (showtier) showtier->setText(kLetters[g]);
    if (tier && g < static_cast<int>(bgs.size())) tier->sprite = bgs[static_cast<size_t>(g)];
    // Delivered before the template and model lookups, so a missing template costs the picture but
    // not the hero.
    deliver(d);
    const hero* t = bm ? bm->gettemplate(kind) : nullptr;
    if (t && showname) showname->setText(t->heroname);
    if (t && !t->anis().empty() && t->anis()[0]) {
        Object& copy = scene().instantiate(*t->anis()[0], heroparent.get());
        copy.position = {};
        copy.scale = {copy.scale.x * kModelScale, copy.scale.y * kModelScale, copy.scale.z * kModelScale};
        copy.setActive(true);
        tempob = ObjRef(copy);
    }
    if (anis) {
        anis->rebind();
        anis->play("sum");
    }
}

// The hero joins the roster as the reveal shows it; it was stored with the books.
void summon::deliver(const drawn& d) {
    // A broken hero has no slot to fill, and its lava was credited in sumz.
    if (d.broken || !heroinv) return;
    heroinv->placehero(d.slot, d.kind);
    heroinv->setui();
}

void summon::norm() {
    if (anis) anis->speed *= 2;
}

// Runs after the last hero was placed, so checkheroes looks at a roster that holds the whole
// summon.
void summon::finish() {
    show(close);
    if (data && data->newevents) data->newevents->checkheroes();
}

void summon::closes() {
    if (data && data->heroc && data->heroc->tutorailstate <= 2) {
        if (data->idlebattle) show(data->idlebattle->tuts1);
        show(tut);
    }
    if (anis) {
        anis->rebind();
        // Undoes kMultiSpeed; otherwise a single summon after a multiple one would still play at
        // 1.5.
        anis->speed = 1;
    }
    if (tempob) scene().destroy(tempob.get());
    tempob = nullptr;
}

// Records the choice for the next start(); sumz goes by the marker, which is not touched here.
void summon::setzon(int x) {
    if (x < 0 || x >= kBreakable) return;
    saveds[static_cast<size_t>(x)] = 1;
    save("saveds" + std::to_string(x), 1);
}

void summon::setzoff(int x) {
    if (x < 0 || x >= kBreakable) return;
    saveds[static_cast<size_t>(x)] = 0;
    save("saveds" + std::to_string(x), 0);
}

}  // namespace gm

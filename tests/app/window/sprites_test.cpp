/*
 * Checks the path from a sprite's name to its pixels: SpriteBook reads looks from sprites.json,
 * IconSet supplies the icon shapes, and SpriteArt or the game window draws the result. The first
 * tests hold the shipped data against what the scene and its data files name. The next feed small
 * books, broken and sound, to the loader. The drawing tests then render into a surface or a saved
 * screenshot and sample colours with a tolerance. Tests that need the installed icon set are
 * skipped without it, and the others bring a tiny set or use shapes alone.
 */
#include "app/window/sprites.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "app/testworld.h"
#include "core/scenetransition.h"
#include "app/window/window.h"
#include "gear/inventory.h"
#include "heroes/heroinv.h"
#include "heroes/mainhero.h"
#include "heroes/transskills.h"
#include "platform/widgets.h"
#include "shops/battlepass.h"
#include "shops/funds.h"
#include "testpaths.h"

namespace gm::window {
namespace {

namespace fs = std::filesystem;

// Members of the scene data that hold sprite names (lists of them, or one).
const std::set<std::string> kSpriteKeys = {"backgrounds", "bgs",      "icons",     "pics",     "models",
                                           "frames",      "gradeframes", "rewardframes", "buffpics", "voidpics",
                                           "sprites",     "gainicon", "lossicon"};

// Once a key from kSpriteKeys has been passed, held stays true for everything beneath it, so
// {"icons": {"a": ["x"]}} yields x however deep it lies. Strings outside such a key are ignored.
// emplace keeps the first file recorded for a name.
void namesIn(const nlohmann::json& j, bool held, const std::string& file, std::map<std::string, std::string>& out) {
    if (j.is_string() && held) out.emplace(j.get<std::string>(), file);
    if (j.is_array())
        for (const auto& v : j) namesIn(v, held, file, out);
    if (j.is_object())
        for (const auto& [k, v] : j.items()) namesIn(v, held || kSpriteKeys.count(k) > 0, file, out);
}

// Every sprite name the Main scene may show, and where it comes from: the images as built,
// the scene data's sprite lists and the lists components make of numbered names.
std::map<std::string, std::string> sceneSprites(TestWorld& w) {
    std::map<std::string, std::string> out;
    // A std::function, because the lambda has to call itself for the children. The path it builds
    // is used just to say where a missing sprite is named.
    std::function<void(const Object&, const std::string&)> walk = [&](const Object& o, const std::string& path) {
        if (const Image* img = o.get<Image>(); img && !img->sprite.empty()) out.emplace(img->sprite, path);
        auto add = [&](const std::vector<std::string>& list) {
            for (const auto& s : list) out.emplace(s, path);
        };
        if (const auto* m = o.get<mainhero>()) {
            add(m->tierpics), add(m->skills1), add(m->skills2), add(m->skills3);
        }
        if (const auto* t = o.get<transskills>()) {
            for (const auto& l : t->icons) add(l);
            add(t->bgs);
            out.emplace(t->empty, path);
        }
        if (const auto* inv = o.get<inventory>()) add(inv->pics), add(inv->bgs);
        // The "-ahead" names are not stored in a field, so they are put together here: a claimed
        // sprite "x" also requires "x-ahead".
        if (const auto* b = o.get<battlepass>())
            add({b->claimed, b->unclaimed, b->claimed2, b->unclaimed2, b->claimed + "-ahead", b->claimed2 + "-ahead"});
        if (const auto* f = o.get<funds>())
            add({f->claimed, f->unclaimed, f->claimed2, f->unclaimed2, f->claimed + "-ahead", f->claimed2 + "-ahead"});
        if (const auto* t = o.get<scenetransition>()) out.emplace(t->pic, path);
        for (const auto& c : o.children()) walk(*c, path + "/" + c->name());
    };
    for (const auto& c : w.scene().root().children()) walk(*c, c->name());
    // sprites.json is the book under test and must stay out. Its "sprites" member is one of the
    // keys above, so its icon names and colours would be collected as sprite names.
    for (const auto& f : fs::directory_iterator(test::dataDir()))
        if (f.path().extension() == ".json" && f.path().filename() != "sprites.json")
            namesIn(w.engine().data().load(f.path().filename().string()), false, f.path().filename().string(), out);
    // An unset field arrives as an empty name, which asks for no look.
    out.erase("");
    return out;
}

TEST(SpriteBook, EverySpriteTheSceneUsesHasALook) {
    TestWorld w;
    const SpriteBook book = SpriteBook::load(w.engine().data());
    const auto names = sceneSprites(w);
    // Without this floor, a walk that found nothing would let the test pass with no sprite
    // checked.
    ASSERT_GT(names.size(), 300u);   // the walk reached the scene and its data
    std::string missing;
    // Gathers the missing names first, so one run reports the whole list with the place each came
    // from.
    for (const auto& [name, from] : names)
        if (!book.find(name)) missing += "\n  " + name + " (" + from + ")";
    EXPECT_EQ(missing, "") << "sprites without a look in sprites.json:" << missing;
}

TEST(SpriteBook, EachHeroKindHasItsOwnIconOnItsGradesColour) {
    TestWorld w;
    const SpriteBook book = SpriteBook::load(w.engine().data());
    const auto& heroes = w.engine().data().load("heroes.json")["heroes"];
    const auto& gradeBacks = w.engine().data().load("lineup.json")["bgs"];
    // The position in this list is the hero's kind, which getier takes below.
    ASSERT_EQ(heroes.size(), 55u);
    std::map<std::string, std::string> iconOwner;
    for (size_t k = 0; k < heroes.size(); ++k) {
        const std::string name = heroes[k]["name"].get<std::string>();
        // Tiers count from 1 and the backgrounds from 0, so tier 1 takes entry 0.
        const SpriteLook* grade = book.find(gradeBacks[static_cast<size_t>(heroinv::getier(static_cast<int>(k)) - 1)]);
        ASSERT_NE(grade, nullptr);
        for (const auto& model : heroes[k]["models"]) {
            const SpriteLook* look = book.find(model.get<std::string>());
            ASSERT_NE(look, nullptr) << model;
            EXPECT_FALSE(look->icon.empty()) << model;
            // The top colour alone is compared, so a model may end its gradient differently from
            // its grade.
            EXPECT_TRUE(look->filled && look->top == grade->top) << model << " is not on its grade's colour";
            // emplace leaves the first owner in place when the icon is already known. Models of
            // one hero may therefore share an icon, but a second hero using it fails. Heroes are
            // told apart by name, not by position.
            auto [it, fresh] = iconOwner.emplace(look->icon, name);
            EXPECT_TRUE(fresh || it->second == name) << name << " shares the icon " << look->icon << " with " << it->second;
        }
    }
}

TEST(SpriteBook, EveryIconNamedIsInTheInstalledIconSet) {
    const auto set = IconSet::shared();
    if (!set) GTEST_SKIP() << "the icon set is not installed at " << IconSet::folder() << " (scripts/setup.sh installs it)";
    TestWorld w;
    const SpriteBook book = SpriteBook::load(w.engine().data());
    // entry is a place in the book that uses the icon, and serves the message alone.
    for (const auto& [icon, entry] : book.icons()) EXPECT_NE(set->find(icon), nullptr) << entry << ": no icon " << icon;
}

// One broken book. The name becomes part of both the test's name and its folder, so it must keep
// to letters, digits and underscores. The error is a fragment that the message must contain, not
// the whole message.
struct BadBook {
    std::string name;
    std::string json;
    std::string error;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const BadBook& b, std::ostream* os) { *os << b.name; }

class SpriteBookErrors : public ::testing::TestWithParam<BadBook> {};

TEST_P(SpriteBookErrors, NameTheEntry) {
    // The case name and process id keep test processes running side by side out of each other's
    // folders.
    const fs::path dir = fs::temp_directory_path() / ("gravenmoor-sprites-" + GetParam().name + std::to_string(getpid()));
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(dir / "sprites.json") << GetParam().json;
    DataFiles files(dir);
    try {
        SpriteBook::load(files);
        // Records the failure without leaving the test, so the folder is still removed below.
        ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("sprites.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().error), std::string::npos) << what;
    }
    fs::remove_all(dir);
}

// Each book breaks one rule. Where a single member is wrong, the expected fragment is the entry
// and member joined by a dot, as in "gold.ink" for the ink of the sprite "gold".
INSTANTIATE_TEST_SUITE_P(
    Bad, SpriteBookErrors,
    ::testing::Values(BadBook{"unknown_member", R"({"sprites": {"a": {"icon": "x", "size": 3}}})", "unknown member \"size\""},
                      BadBook{"bad_colour", R"({"sprites": {"gold": {"icon": "x", "ink": "#12"}}})", "gold.ink"},
                      BadBook{"unnamed_colour", R"({"sprites": {"b": {"shape": "rect", "fill": "teal"}}})", "\"teal\""},
                      BadBook{"nothing_drawn", R"({"sprites": {"c": {"ink": "#fff"}}})", "needs an \"icon\" or a \"shape\""},
                      BadBook{"fill_without_shape", R"({"sprites": {"d": {"icon": "x", "fill": "#fff"}}})", "needs a \"shape\""},
                      BadBook{"bad_shape", R"({"sprites": {"e": {"shape": "star", "fill": "#fff"}}})", "e.shape"},
                      BadBook{"bad_gradient", R"({"sprites": {"f": {"shape": "rect", "fill": ["#fff"]}}})", "[top, bottom]"},
                      BadBook{"bad_scale", R"({"sprites": {"g": {"icon": "x", "scale": 3}}})", "g.scale"},
                      BadBook{"bad_icon", R"({"sprites": {"h": {"icon": "../x"}}})", "h.icon"},
                      BadBook{"bad_name", R"({"sprites": {"../up": {"icon": "x"}}})", "not a sprite name"},
                      BadBook{"no_sprites", R"({"colours": {}})", "missing \"sprites\""}),
    [](const auto& info) { return info.param.name; });

TEST(SpriteBook, PatternsStandForNumbersAndNamedColoursForTheirValues) {
    const fs::path dir = fs::temp_directory_path() / ("gravenmoor-sprites-ok" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "sprites.json") << R"(// comments are allowed
        {"colours": {"gold": "#ffcc00"},
         "sprites": {"item_#": {"icon": "sword", "ink": "gold"},
                     "item_7": {"icon": "axe"},
                     "bar": {"shape": "round", "fill": ["#102030", "#40506080"], "edge": "gold"}}})";
    DataFiles files(dir);
    const SpriteBook book = SpriteBook::load(files);
    // The lookups below must work from what load kept in memory, since the file is gone by then.
    fs::remove_all(dir);
    ASSERT_NE(book.find("item_12"), nullptr);
    EXPECT_EQ(book.find("item_12")->icon, "sword");
    // The named colour resolves to #ffcc00, and six digits without alpha mean fully opaque.
    EXPECT_EQ(book.find("item_12")->ink, (Rgba{255, 204, 0, 255}));
    EXPECT_EQ(book.find("item_7")->icon, "axe");   // its own entry before the pattern
    // The # needs at least one digit and nothing but digits, and the pattern must cover the whole
    // name: "item_" has no digit, "item_12b" has a letter after them and "xitem_1" a letter
    // before.
    for (const char* none : {"item_", "item_x", "item_12b", "xitem_1", ""}) EXPECT_EQ(book.find(none), nullptr) << none;
    const SpriteLook* bar = book.find("bar");
    ASSERT_NE(bar, nullptr);
    // Eight digits carry alpha in the last two, so #40506080 has an alpha of 0x80.
    EXPECT_EQ(bar->bottom, (Rgba{0x40, 0x50, 0x60, 0x80}));
    EXPECT_EQ(bar->edge, (Rgba{255, 204, 0, 255}));
}

// A software renderer drawing into a surface, for looking at pixels.
struct Canvas {
    // The surface is declared before the renderer because the renderer's initialiser uses it. The
    // destructor releases them in the opposite order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    Canvas() {
        // Starts from opaque black, so a pixel that nothing drew on reads as 0, 0, 0.
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    ~Canvas() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
    }
    Rgba at(int x, int y) const {
        // The pitch is in bytes, and dividing by 4 gives pixels per row. Red sits in bits 16 to
        // 23, so 0xFFFF8000 reads as 255, 128, 0. Alpha is dropped and reported as 255.
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
    }
};

// Lets each colour channel differ by up to 11, which absorbs rounding and the slope of a gradient
// near its ends. Alpha is not compared.
bool near(Rgba a, Rgba b) { return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12; }

// An icon set with one icon and one alias, kept in a folder of its own until the object goes. Its
// square spans 128 to 384 of 512 units, the middle half of the box in both directions.
struct TinySet {
    fs::path dir = fs::temp_directory_path() / ("gravenmoor-icons-" + std::to_string(getpid()));
    std::shared_ptr<const IconSet> set;
    TinySet() {
        fs::create_directories(dir);
        // One icon: a square in the middle of its 512-unit box, painted in the current colour.
        std::ofstream(dir / "icons.json")
            << R"({"prefix": "t", "width": 512, "height": 512,
                  "icons": {"block": {"body": "<path fill=\"currentColor\" d=\"M128 128h256v256H128z\"/>"}},
                  "aliases": {"brick": {"parent": "block"}}})";
        set = IconSet::read(dir / "icons.json");
    }
    ~TinySet() { fs::remove_all(dir); }
};

// Goes through a real file because SpriteBook::load reads from DataFiles. The folder has a fixed
// name per process, which works because it is removed again before the function returns.
SpriteBook bookOf(const std::string& json) {
    const fs::path dir = fs::temp_directory_path() / ("gravenmoor-sprites-draw" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "sprites.json") << json;
    DataFiles files(dir);
    SpriteBook b = SpriteBook::load(files);
    fs::remove_all(dir);
    return b;
}

TEST(SpriteArt, DrawsTheIconInItsInkOnTheShapesGradient) {
    TinySet icons;
    ASSERT_NE(icons.set->find("brick"), nullptr);   // an alias reads as its parent
    Canvas c;
    SpriteArt art(c.r,
                  bookOf(R"({"sprites": {"hero": {"icon": "brick", "ink": "#ff0000", "scale": 1,
                                                  "shape": "rect", "fill": ["#0000ff", "#00ff00"]}}})"),
                  icons.set);
    // At scale 1 the square covers 25 to 75 of the 100-pixel box. The samples at heights 2 and 97
    // miss it and show the gradient, there about 5 and 8 levels away from its end colours, within
    // what near allows.
    ASSERT_TRUE(art.draw("hero", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
    EXPECT_TRUE(near(c.at(50, 50), {255, 0, 0, 255}));   // the icon
    EXPECT_TRUE(near(c.at(50, 2), {0, 0, 255, 255}));    // the gradient's top
    EXPECT_TRUE(near(c.at(50, 97), {0, 255, 0, 255}));   // and bottom
    EXPECT_FALSE(art.draw("nobody", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
}

// A model turned to face the other way is drawn mirrored: the icon's left half at the right.
TEST(SpriteArt, AMirroredDrawShowsTheOtherSide) {
    const fs::path dir = fs::temp_directory_path() / ("gravenmoor-icons-half-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "icons.json") << R"({"prefix": "t", "width": 512, "height": 512,
        "icons": {"half": {"body": "<path fill=\"currentColor\" d=\"M0 0h256v512H0z\"/>"}}})";
    const std::shared_ptr<const IconSet> set = IconSet::read(dir / "icons.json");
    // Removed before anything is drawn, so both draws depend on what the set holds in memory.
    fs::remove_all(dir);
    ASSERT_NE(set, nullptr);
    Canvas c;
    SpriteArt art(c.r, bookOf(R"({"sprites": {"hero": {"icon": "half", "ink": "#ff0000", "scale": 1}}})"), set);
    ASSERT_TRUE(art.draw("hero", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
    // The last argument mirrors the picture within its own box. The ink fills 0 to 50 in the first
    // box, and 150 to 200 here instead of 100 to 150.
    ASSERT_TRUE(art.draw("hero", {100, 0, 100, 100}, 1, {255, 255, 255, 255}, true));
    EXPECT_TRUE(near(c.at(20, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(near(c.at(80, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(near(c.at(120, 50), {0, 0, 0, 255})) << "mirrored: the left half is dark";
    EXPECT_TRUE(near(c.at(180, 50), {255, 0, 0, 255}));
}

TEST(SpriteArt, AFilledShareDrawsOnlyThatShareAndATintDarkens) {
    TinySet icons;
    Canvas c;
    SpriteArt art(c.r, bookOf(R"({"sprites": {"bar": {"shape": "rect", "fill": "#ffffff"}}})"), icons.set);
    // A quarter of a 200-wide bar is 50 pixels, so x = 20 is painted and x = 100 stays black.
    ASSERT_TRUE(art.draw("bar", {0, 0, 200, 40}, 0.25f, {255, 255, 255, 255}));
    EXPECT_TRUE(near(c.at(20, 20), {255, 255, 255, 255}));
    EXPECT_TRUE(near(c.at(100, 20), {0, 0, 0, 255}));
    // The tint multiplies the look's colour: white times 128 of 255 gives 128. This bar starts at
    // y = 50, clear of the first one.
    ASSERT_TRUE(art.draw("bar", {0, 50, 200, 40}, 1, {128, 128, 128, 255}));
    EXPECT_TRUE(near(c.at(150, 70), {128, 128, 128, 255}));
}

TEST(SpriteArt, WithoutTheIconSetLooksWithAnIconAreLeftToThePlaceholderAndShapesStillDraw) {
    Canvas c;
    SpriteArt art(c.r,
                  bookOf(R"({"sprites": {"coin": {"icon": "block"},
                                         "hero": {"icon": "block", "shape": "round", "fill": "#0000ff"},
                                         "badge": {"shape": "circle", "fill": "#00ff00"}}})"),
                  nullptr);
    EXPECT_FALSE(art.draw("coin", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
    // A shape beside the icon does not help: if the icon cannot be drawn, the whole look is
    // refused and the caller is told so by false.
    EXPECT_FALSE(art.draw("hero", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
    EXPECT_TRUE(art.draw("badge", {0, 0, 100, 100}, 1, {255, 255, 255, 255}));
    EXPECT_TRUE(near(c.at(50, 50), {0, 255, 0, 255}));
    // This corner is about 68 pixels from the centre of a circle whose radius is 50.
    EXPECT_TRUE(near(c.at(2, 2), {0, 0, 0, 255}));   // outside the circle
}

// The window draws a sprite as its look from the shipped sprites.json; a name nothing maps
// stays the placeholder.
// A scene drawn by the game window, its picture read back as pixels.
struct Drawn {
    // Members are built in the order they are declared, and the constructor relies on it: the
    // window needs the world's engine and a layout already applied to its scene.
    TestWorld world;
    LayoutData layout;
    GameWindow window;
    SpriteBook book;
    SDL_Surface* pic = nullptr;
    explicit Drawn(std::function<void(Scene&)> scene)
        : world([&] {
              // Set inside the world's initialiser so that it takes effect before the window is
              // created, which lets the test run without a display.
              setenv("SDL_VIDEODRIVER", "offscreen", 1);
              TestWorldOptions o;
              o.scene = std::move(scene);
              return o;
          }()),
          window(world.engine(), (layout.apply(world.scene()), layout)),
          book(SpriteBook::load(world.engine().data())) {
        window.draw();
        const fs::path file = fs::temp_directory_path() / ("gravenmoor-sprite-window" + std::to_string(getpid()) + ".png");
        // On failure pic stays null, and at and pixel read through it unchecked. Tests must
        // therefore assert that it is set before sampling.
        if (!window.saveScreenshot(file.string()).empty()) return;
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
        fs::remove(file);
    }
    ~Drawn() {
        if (pic) SDL_FreeSurface(pic);
    }
    // The colour at a canvas point.
    Rgba at(float x, float y) const {
        // Scene rectangles are in canvas units and the picture is in window pixels. Converting
        // here keeps the samples right at whatever size the window has.
        const SDL_Point p = window.toWindow(x, y);
        return pixel(p.x, p.y);
    }
    Rgba pixel(int x, int y) const {
        const Uint32 v = static_cast<const Uint32*>(pic->pixels)[y * pic->pitch / 4 + x];
        return Rgba{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
    }
};

TEST(SpriteArt, TheWindowDrawsTheShippedLookOfASprite) {
    Drawn d([](Scene& s) {
        Object& panel = s.create("panel");
        Object& badge = panel.addChild("badge");
        badge.rect = {100, 100, 400, 400};
        badge.add<Image>("grade_u");   // a shape alone: drawn with the icon set or without
        Object& other = panel.addChild("other");
        other.rect = {600, 100, 400, 400};
        other.add<Image>("a sprite nobody drew");
    });
    ASSERT_NE(d.pic, nullptr);
    const SpriteLook* look = d.book.find("grade_u");
    ASSERT_NE(look, nullptr);
    // The badge runs from y = 100 to 500, so the samples at 140 and 460 lie a tenth of its height
    // in from either end.
    EXPECT_TRUE(near(d.at(300, 140), look->top)) << "the gradient's top";
    EXPECT_TRUE(near(d.at(300, 460), look->bottom)) << "its bottom";
    EXPECT_FALSE(near(d.at(800, 140), look->top));
    EXPECT_FALSE(near(d.at(800, 140), {20, 22, 31, 255})) << "the placeholder is drawn";
}

// A control whose picture is a bare icon (a key chest) draws it at its caption's left, not
// over the caption in its middle.
TEST(SpriteArt, AControlsBareIconStandsAtItsCaptionsLeft) {
    if (!IconSet::shared()) GTEST_SKIP() << "the icon set is not installed at " << IconSet::folder() << " (scripts/setup.sh installs it)";
    Drawn d([](Scene& s) {
        Object& chest = s.create("panel").addChild("chest");
        chest.rect = {40, 100, 1000, 120};
        chest.add<Image>("chest_closed");
        chest.add<Button>();
        chest.addChild("text").add<Label>("Closed chest 1: 3 keys");
    });
    ASSERT_NE(d.pic, nullptr);
    const SpriteLook* look = d.book.find("chest_closed");
    ASSERT_NE(look, nullptr);
    // Whether the chest's ink shows anywhere in a canvas box.
    auto inked = [&](float x0, float x1) {
        // The rows from 100 to 220 are the chest's own height. Both corners go through toWindow,
        // so the scan covers real pixels and stops short of the far edge.
        const SDL_Point a = d.window.toWindow(x0, 100), b = d.window.toWindow(x1, 220);
        for (int y = a.y; y < b.y; ++y)
            for (int x = a.x; x < b.x; ++x)
                if (near(d.pixel(x, y), look->ink)) return true;
        return false;
    };
    EXPECT_TRUE(inked(40, 140)) << "the icon at the left";
    // The control spans x = 40 to 1040 with its middle at 540, and this band reaches 100 to either
    // side of it.
    EXPECT_FALSE(inked(440, 640)) << "nothing of it in the middle, where the caption stands";
}

TEST(IconSet, GravenmoorIconsNoneRunsWithoutTheSet) {
    const char* was = getenv("GRAVENMOOR_ICONS");
    // Copied before the first setenv, because changing the variable may invalidate the pointer
    // getenv returned.
    const std::string keep = was ? was : "";
    setenv("GRAVENMOOR_ICONS", "none", 1);
    EXPECT_TRUE(IconSet::folder().empty());
    EXPECT_EQ(IconSet::shared(), nullptr);
    setenv("GRAVENMOOR_ICONS", "/no/such/folder", 1);
    // A folder that does not exist gives a null set rather than an exception.
    EXPECT_EQ(IconSet::shared(), nullptr);
    // The null test tells a variable that was unset from one that was empty, so either state is
    // put back as it was for later tests in the process.
    if (was) setenv("GRAVENMOOR_ICONS", keep.c_str(), 1);
    else unsetenv("GRAVENMOOR_ICONS");
}

}  // namespace
}  // namespace gm::window

/*
 * Runs the game's engine for a test, on virtual time and with a database and sign-in store in a
 * temporary folder. The constructor opens the stores, connects them to the engine's loop and then
 * builds the scene. Tests act on controls by path, and taps, presses and typing first ask Reach
 * whether a player could do the same. Problems are reported as test failures at the caller's line.
 * Worlds can share stores, and shared ownership decides when the folder is deleted.
 */
#include "app/testworld.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/main_scene.h"
#include "app/reach.h"

namespace gm {

namespace fs = std::filesystem;

namespace {

// The temporary folder of a world and the database and sign-in opened in it. Worlds that
// share them hold it too, so the folder goes when the last of them does.
struct Folder {
    fs::path dir;
    std::shared_ptr<EmbeddedDb> db;
    std::shared_ptr<EmbeddedAuthStore> auth;
    // Both stores are let go before the folder is removed, so that they do not still have files
    // open in it. The error code keeps a failed removal from throwing out of a destructor.
    ~Folder() {
        db.reset();
        auth.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

fs::path makeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "gravenmoor-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

std::string childNames(const Object& o) {
    std::string out;
    for (size_t i = 0; i < o.childCount(); ++i) {
        // Eight names at most: a ninth child turns the rest into dots, while exactly eight are
        // listed without them.
        if (i == 8) return out + ", ...";
        out += (i ? ", " : "") + o.childAt(i)->name();
    }
    return out.empty() ? "no children" : "children: " + out;
}

}  // namespace

TestWorld::TestWorld(TestWorldOptions options) : opts_(std::move(options)) {
    auto folder = std::make_shared<Folder>();
    folder->dir = dir_ = makeTempDir();
    if (dir_.empty()) ADD_FAILURE() << "test world: cannot create a temporary folder";
    std::string error;
    if (opts_.db) {
        db_ = opts_.db;
    } else if ((folder->db = EmbeddedDb::open(dir_, &error))) {
        // An aliasing pointer: it points at the database but owns the Folder, so any world holding
        // a copy keeps the directory alive.
        db_ = std::shared_ptr<EmbeddedDb>(folder, folder->db.get());
    } else {
        ADD_FAILURE() << "test world: cannot open the database in " << dir_ << ": " << error;
        db_ = EmbeddedDb::openInMemory();
    }
    if (opts_.auth) {
        auth_ = opts_.auth;
    } else {
        AuthSettings cheap;
        cheap.minimalCost = true;
        if ((folder->auth = EmbeddedAuthStore::open(dir_, cheap, &error)))
            auth_ = std::shared_ptr<EmbeddedAuthStore>(folder, folder->auth.get());
        else
            ADD_FAILURE() << "test world: cannot open the sign-in service in " << dir_ << ": " << error;
    }
    // db_ and auth_ keep the folder when they live in it; otherwise this does until the end.
    folder_ = folder;

    // The data folder is this world's own even when its stores come from another world.
    EngineOptions eo;
    eo.dataDir = dir_;
    eo.seed = opts_.seed;
    eo.start = opts_.start;
    eo.virtualTime = true;
    engine_ = std::make_unique<Engine>(eo);
    reach_ = std::make_unique<Reach>(*engine_);
    engine_->setDatabase(db_->connect(engine_->loop()));
    if (auth_) engine_->setAuth(auth_->connect(engine_->loop()));
    engine_->setSceneBuilder(opts_.scene ? opts_.scene : std::function<void(Scene&)>(buildMainScene));
    // Runs with the engine connected but the scene not built, the last chance to prepare data that
    // components read as they start.
    if (opts_.beforeBuild) opts_.beforeBuild(*this);
    if (opts_.build) build();
}

TestWorld::~TestWorld() {
    // Reach refers to the engine, so it goes before it.
    reach_.reset();
    // The scene goes first: components may still talk to the database while destroyed.
    engine_.reset();
    db_.reset();
    auth_.reset();
    folder_.reset();
}

// The pointers passed on also own the folder, so the new world may outlive this one. `beforeBuild`
// and `build` are not carried over and keep their defaults.
TestWorldOptions TestWorld::sharing() const {
    TestWorldOptions o;
    o.seed = opts_.seed;
    o.start = opts_.start;
    o.scene = opts_.scene;
    o.db = db_;
    o.auth = auth_;
    return o;
}

void TestWorld::build(std::source_location at) {
    try {
        engine_->buildScene();
    } catch (const std::exception& e) {
        ADD_FAILURE_AT(at.file_name(), at.line()) << "building the scene failed: " << e.what();
        return;
    }
    engine_->advanceFrames(1);
}

bool TestWorld::advanceUntil(const std::function<bool()>& done, double seconds) {
    // Unscaled time, so a changed game speed does not move the limit. The condition is tested
    // before the clock: one already true succeeds without a frame, and one that comes true on the
    // last frame still counts.
    const int64_t end = loop().unscaledMicros() + Loop::toMicros(seconds);
    while (!done()) {
        if (loop().unscaledMicros() >= end) return false;
        engine_->advanceFrames(1);
    }
    return true;
}

void TestWorld::fail(std::source_location at, std::string_view path, const std::string& problem) {
    ADD_FAILURE_AT(at.file_name(), at.line()) << "'" << path << "' " << problem;
}

Object* TestWorld::find(std::string_view path) const { return engine_->scene().find(path); }

Object* TestWorld::object(std::string_view path, std::source_location at) const {
    if (Object* o = find(path)) return o;
    // Name the deepest object that exists, and what it holds, to make a typo obvious.
    const Object* found = &engine_->scene().root();
    std::string_view rest = path;
    std::string reached;
    // For `a/b/c` where only `a` exists, the first pass sets `reached` to `a`, the second finds no
    // `b` and stops, and the message lists what `a` holds. Empty parts, as from a doubled slash,
    // are skipped.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        const Object* next = part.empty() ? found : found->child(part);
        if (!next) break;
        if (!part.empty()) reached += (reached.empty() ? "" : "/") + std::string(part);
        found = next;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    fail(at, path,
         "does not exist (" + (reached.empty() ? std::string("the scene root") : "'" + reached + "'") + " has " +
             childNames(*found) + ")");
    return nullptr;
}

bool TestWorld::shown(std::string_view path) const {
    const Object* o = find(path);
    return o && o->activeInHierarchy();
}

std::string TestWorld::label(std::string_view path, std::source_location at) const {
    const Label* l = get<Label>(path, at);
    return l ? l->text() : std::string();
}

std::vector<std::string> TestWorld::shownLabels() const {
    std::vector<std::string> out;
    for (const Label* l : engine_->scene().root().getAllInChildren<Label>(false))
        if (l->activeAndEnabled()) out.push_back(l->text());
    return out;
}

Button* TestWorld::usableButton(std::string_view path, std::string_view action, std::source_location at) const {
    Button* b = get<Button>(path, at);
    if (!b) return nullptr;
    // The reasons start with a verb, so they read on after "it": "cannot be tapped: it is not
    // interactable".
    if (const std::string why = reach_->whyNot(b->object()); !why.empty()) {
        fail(at, path, "cannot be " + std::string(action) + ": it " + why);
        return nullptr;
    }
    return b;
}

bool TestWorld::reachable(std::string_view path) const {
    const Object* o = find(path);
    return o && reach_->whyNot(*o).empty();
}

void TestWorld::tap(std::string_view path, std::source_location at) {
    if (Button* b = usableButton(path, "tapped", at)) b->tap();
}

void TestWorld::press(std::string_view path, std::source_location at) {
    if (Button* b = usableButton(path, "pressed", at)) b->press();
}

void TestWorld::release(std::string_view path, std::source_location at) {
    Button* b = get<Button>(path, at);
    if (!b) return;
    // Only being held matters here. Reach is not asked, because the press itself may have hidden
    // or covered the button.
    if (!b->held()) return fail(at, path, "cannot be released: it is not held");
    b->release();
}

void TestWorld::type(std::string_view path, const std::string& text, std::source_location at) {
    InputField* f = get<InputField>(path, at);
    if (!f) return;
    if (const std::string why = reach_->whyNot(f->object()); !why.empty())
        return fail(at, path, "cannot be typed into: it " + why);
    f->setText(text);
    // Walks a copy, since a handler may change the field's list while it runs. The text is set
    // first, so handlers see the new value.
    for (auto handlers = f->onEndEdit; auto& h : handlers)
        if (h) h();
}

}  // namespace gm

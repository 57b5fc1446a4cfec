/*
 * Opens the game window over an engine and runs it live or from a script, turning a failed open
 * into exit code 1; the script's console gets the window as its front end and shares its pages.
 */
#include "app/window/play.h"

#include <memory>
#include <ostream>

#include "app/console.h"
#include "app/main_scene.h"
#include "app/window/window.h"

namespace gm::window {

namespace {

std::unique_ptr<GameWindow> open(Engine& engine, LayoutData& layout, std::ostream& err) {
    try {
        return std::make_unique<GameWindow>(engine, layout);
    } catch (const std::exception& e) {
        err << "gravenmoor: " << e.what() << "\n";
        return nullptr;
    }
}

}  // namespace

// The builder keeps a reference to the layout, so the layout must outlive every scene build. It is
// applied after buildMainScene, whose objects it needs to find.
void useWindowLayout(Engine& engine, LayoutData& layout) {
    engine.setSceneBuilder([&layout](Scene& s) {
        buildMainScene(s);
        layout.apply(s);
    });
}

int playInWindow(Engine& engine, LayoutData& layout, const Captions* captions, std::ostream& err) {
    auto w = open(engine, layout, err);
    if (!w) return 1;
    w->setCaptions(captions);
    return w->run();
}

int runScriptInWindow(Engine& engine, LayoutData& layout, const Captions* captions, const std::vector<ScriptLine>& script,
                      const std::string& name, std::ostream& out, std::ostream& err) {
    auto w = open(engine, layout, err);
    if (!w) return 1;
    w->setCaptions(captions);
    w->draw();
    Console console(engine, out, err);
    console.setCaptions(captions);
    console.setPages(&w->pages());
    console.setFrontend(w.get());
    const int rc = console.runScript(script, name);
    w->draw();
    return rc;
}

}  // namespace gm::window

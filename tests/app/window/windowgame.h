// A test world shown through the game window on SDL's offscreen driver, with the shipped
// layout and captions, as a player opens the game.
#pragma once

#include <stdlib.h>

#include <functional>
#include <memory>

#include "app/console_captions.h"
#include "app/testworld.h"
#include "app/window/window.h"
#include "consolehub.h"

namespace gm::window {

struct WindowGame {
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<LayoutData> layout;
    std::unique_ptr<Captions> captions;
    std::unique_ptr<GameWindow> window;
    // `prepare` brings the world where the window opens; by default a new player's hub.
    explicit WindowGame(const std::function<void(TestWorld&)>& prepare = {}) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = std::make_unique<TestWorld>();
        if (prepare) prepare(*world);
        else test::toHub(*world);
        layout = std::make_unique<LayoutData>(LayoutData::load(world->engine().data()));
        layout->apply(world->scene());
        useWindowLayout(world->engine(), *layout);
        captions = std::make_unique<Captions>(Captions::forMainScene(world->engine()));
        window = std::make_unique<GameWindow>(world->engine(), *layout);
        window->setCaptions(captions.get());
    }
    ~WindowGame() { window.reset(); }
};

}  // namespace gm::window

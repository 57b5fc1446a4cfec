#pragma once
// The game window: the scene drawn every frame from the model, played with the mouse and
// keyboard. It reads the scene and gives input as a player does; it holds no game rule.
//
// Input: the left mouse button is a finger (down presses the control under it, up releases
// it and taps it when still over it; held down it is a hold), dragging or the wheel scrolls
// the scroll view or panel under the pointer, a tapped input field takes typed text until
// Enter (Escape drops the edit), Escape taps the back control of the shown panel (a usable
// control named in layout.json's "back").
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "app/console.h"
#include "app/window/layout.h"
#include "app/window/painter.h"
#include "platform/engine.h"

namespace gm::window {

struct WindowOptions {
    int width = 540, height = 960;     // window pixels; the canvas keeps its aspect inside
};

class GameWindow : public ScriptFrontend {
public:
    // Whether SDL can open a window here (a display, or SDL_VIDEODRIVER offscreen/dummy);
    // `why` says why not.
    static bool displayAvailable(std::string* why = nullptr);

    // Opens the window on the engine's scene; throws std::runtime_error when it cannot.
    GameWindow(Engine& engine, LayoutData& layout, WindowOptions options = {});
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Handles the events waiting (pointer, keys, text, resizing); false once closed.
    bool pump();
    // Lays out and draws the scene as it is now, and shows it.
    void draw();
    // The canvas as drawn now, as a PNG file; empty when saved, else why not.
    std::string saveScreenshot(const std::string& file);
    // Plays in real time at the display's rate (at most the game's frame-rate cap) until the
    // window is closed or the game quits.
    int run(Engine::FramePacer pacer = {});

    // Controls read their terminal captions (kept by the caller).
    void setCaptions(const Captions* c) { layout_->setCaptions(c); }
    // The pages and dialogs shown, as the window stacks them.
    PageStack& pages() { return layout_->pages(); }
    // Whether a placed label's or control's text fits its box once shrunk (no word cut).
    bool textFits(const Placed& p);
    // The layout as of now, in canvas units, and the window pixel of a canvas point.
    const Frame& layoutNow();
    SDL_Point toWindow(float x, float y) const;
    Uint32 id() const { return SDL_GetWindowID(window_); }
    const InputField* editing() const { return editing_.get(); }

    // ScriptFrontend: the script's finger and keyboard go through SDL's event queue.
    std::string use(const Command& cmd, const Control& c) override;
    std::string screenshot(const std::string& file) override { return saveScreenshot(file); }

private:
    void updateView();
    void onDown(float x, float y);
    void onMotion(float x, float y);
    void onUp(float x, float y);
    void onKey(SDL_Keycode key);
    void startEditing(InputField& f);
    void endEditing(bool keep);
    void back();
    void pushMouse(Uint32 type, SDL_Point at);
    void pushKey(SDL_Keycode key);
    void pushText(const std::string& text);
    std::string pointAt(const Control& c, SDL_Point& at);
    float canvasX(int px) const;
    float canvasY(int py) const;

    Engine& engine_;
    LayoutData& data_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<Layout> layout_;
    Frame frame_;
    bool closed_ = false;

    // The finger.
    Ref<Button> pressed_;
    Ref<InputField> downField_;
    bool down_ = false, dragging_ = false;
    float downX_ = 0, downY_ = 0, lastY_ = 0;
    Object* dragScroll_ = nullptr;
    std::weak_ptr<Object> dragScrollAlive_;
    SDL_Point heldAt_{};

    // The input field being typed into.
    Ref<InputField> editing_;
    std::string editText_, editBefore_;
};

}  // namespace gm::window

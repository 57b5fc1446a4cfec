/*
 * Shows the engine's scene in an SDL window and turns pointer, wheel and key events into actions
 * on its controls. Positions pass through three spaces: window points, renderer pixels and canvas
 * units, joined by the View that updateView() hands to the painter. Pointer handlers lay the scene
 * out again before they look up a control, so a hit is judged on the scene as it is at that event.
 * Scripted commands push SDL events and then call pump(), so they take the same path as a player's
 * input. A press, its drag and its release share the finger fields, while editing_ outlives the
 * tap that set it.
 */
#include "app/window/window.h"

#include "app/window/pngfile.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace gm::window {

namespace {

constexpr float kDragStart = 16;    // canvas units the finger moves before it scrolls
// Canvas units for one wheel notch. A notch with y = 1 scrolls by -90, just as a finger dragged 90
// units down does (lastY_ - y = -90).
constexpr float kWheelStep = 90;

void fire(const std::vector<Fn>& list) {
    auto copy = list;   // a handler may change the list
    for (auto& f : copy)
        if (f) f();
}

// Drops the last UTF-8 code point.
void dropLast(std::string& s) {
    // Continuation bytes look like 10xxxxxx, so bytes are popped until one that is not of that
    // form has gone. For C3 A9 the A9 is popped and the loop goes on, then C3 is popped and it
    // stops. Empty text stays empty.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

// SDL's video, fonts and images start once and stay for the process: stopping the video
// unloads driver libraries, and would leave their memory unowned (as a leak checker sees it).
std::string startSdl() {
    // The static's initializer runs once, so a failure is remembered as well: later calls return
    // the same message and do not try again.
    static std::string failed = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot start SDL's video: ") + SDL_GetError();
        if (TTF_Init() != 0) return std::string("cannot start SDL_ttf: ") + TTF_GetError();
        IMG_Init(IMG_INIT_PNG);
        return std::string();
    }();
    return failed;
}

}  // namespace

bool GameWindow::displayAvailable(std::string* why) {
    // Without a display SDL falls back to drivers that draw nowhere; those count only when
    // asked for by name (tests run offscreen).
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set, here and in the two checks below.
    const bool named = driver && *driver;
    const char* x = SDL_getenv("DISPLAY");
    const char* wl = SDL_getenv("WAYLAND_DISPLAY");
    if (!named && !(x && *x) && !(wl && *wl)) {
        if (why) *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // Asking is not free of effects: SDL's video is really started here, and it stays up after the
    // answer.
    if (std::string failed = startSdl(); !failed.empty()) {
        if (why) *why = failed;
        return false;
    }
    return true;
}

GameWindow::GameWindow(Engine& engine, LayoutData& layout, WindowOptions options)
    : engine_(engine), data_(layout) {
    if (std::string failed = startSdl(); !failed.empty()) throw std::runtime_error(failed);
    // SDL reads this hint when a texture is created, so it has to be set before the painter makes
    // any. "1" asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window_ = SDL_CreateWindow("GRAVENMOOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Drivers without a screen draw in memory: the software renderer, no GL driver loaded.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (window_ && !headless) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!window_ || !renderer_) {
        // The message is copied first, since SDL_DestroyWindow may replace SDL's last error.
        const std::string err = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        throw std::runtime_error("cannot open the window: " + err);
    }
    SDL_SetWindowMinimumSize(window_, 135, 240);
    try {
        painter_ = std::make_unique<Painter>(renderer_, engine_.options().sceneData / "sprites");
        painter_->setArt(std::make_unique<SpriteArt>(renderer_, SpriteBook::load(engine_.data()), IconSet::shared()));
    } catch (...) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    layout_ = std::make_unique<Layout>(data_, [this](const std::string& rich, float size, float maxW, float& w, float& h) {
        painter_->sizeText(rich, size, maxW, w, h);
    });
    // SDL may turn text input on by itself when video starts. It is stopped here so that text
    // events come only between startEditing() and the end of the edit.
    SDL_StopTextInput();
    updateView();
}

GameWindow::~GameWindow() {
    // The painter has to go before the renderer it draws with, since destroying a renderer also
    // frees the textures made from it.
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    // Events left for this window (a script's pushed clicks) must not reach the next one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Fits the canvas whole into the output at one scale and centres it, leaving bars on two sides
// when the aspects differ. A canvas that comes out 540 pixels wide in a 600-pixel output starts at
// ox = 30. The scale never falls below 0.01, because canvasX() and canvasY() divide by it.
void GameWindow::updateView() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    View v;
    v.scale = std::max(0.01f, std::min(static_cast<float>(w) / kCanvasW, static_cast<float>(h) / kCanvasH));
    v.ox = std::floor((static_cast<float>(w) - kCanvasW * v.scale) / 2);
    v.oy = std::floor((static_cast<float>(h) - kCanvasH * v.scale) / 2);
    painter_->setView(v);
}

// With a 540-point window on 1080 renderer pixels k is 2, so point 100 is pixel 200; taking off
// the left bar and dividing by the scale gives canvas units. A window of no width uses k = 1.
float GameWindow::canvasX(int px) const {
    // Mouse events come in window points; the renderer may have more pixels (high DPI).
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &rw, &rh);
    const float k = ww > 0 ? static_cast<float>(rw) / static_cast<float>(ww) : 1;
    const View& v = painter_->view();
    return (static_cast<float>(px) * k - v.ox) / v.scale;
}

float GameWindow::canvasY(int py) const {
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &rw, &rh);
    const float k = wh > 0 ? static_cast<float>(rh) / static_cast<float>(wh) : 1;
    const View& v = painter_->view();
    return (static_cast<float>(py) * k - v.oy) / v.scale;
}

// The inverse of canvasX() and canvasY(), rounded to the nearest whole window point, so a round
// trip may land a fraction of a point off.
SDL_Point GameWindow::toWindow(float x, float y) const {
    int ww = 0, wh = 0, rw = 0, rh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &rw, &rh);
    const View& v = painter_->view();
    const float kx = rw > 0 ? static_cast<float>(ww) / static_cast<float>(rw) : 1;
    const float ky = rh > 0 ? static_cast<float>(wh) / static_cast<float>(rh) : 1;
    return {static_cast<int>(std::lround((v.ox + x * v.scale) * kx)), static_cast<int>(std::lround((v.oy + y * v.scale) * ky))};
}

// Replaces frame_, so a Placed or Scrollable pointer taken from it must not be used after the next
// call. Callers lay out first and look up afterwards.
const Frame& GameWindow::layoutNow() {
    frame_ = layout_->compute(engine_.scene());
    return frame_;
}

// A button's text gets its box less 12 units at each side and 8 at top and bottom: a 200 by 60
// button leaves 176 by 44. Only a label passes its wrap setting on. Empty text fits any box.
bool GameWindow::textFits(const Placed& p) {
    if (p.text.empty()) return true;
    Box b = p.box;
    if (p.look == Look::Button) b = {b.x + 12, b.y + 8, b.w - 24, b.h - 16};
    return painter_->fits(p.plain ? Painter::shownAsIs(p.text) : p.text, p.size, b, p.look == Look::Label ? p.wrap : 0);
}

// Empties the queue in order, so events pushed together are handled in one call. closed_ is never
// cleared here: once it is set, later calls return false too.
bool GameWindow::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateView();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) onDown(canvasX(e.button.x), canvasY(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (down_) onMotion(canvasX(e.motion.x), canvasY(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) onUp(canvasX(e.button.x), canvasY(e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                layoutNow();
                if (const Scrollable* s = frame_.scrollAt(canvasX(e.wheel.mouseX), canvasY(e.wheel.mouseY)))
                    layout_->scroll(*s, -static_cast<float>(e.wheel.y) * kWheelStep);
                break;
            }
            case SDL_TEXTINPUT:
                // Typing adds at the end and Backspace takes from the end; there is no cursor
                // position to keep.
                if (InputField* f = editing_.get()) f->setText(f->text() + e.text.text);
                break;
            case SDL_KEYDOWN: onKey(e.key.keysym.sym); break;
            default: break;
        }
    }
    // A field that went away mid-edit stops taking keys; it gets no end-of-edit call.
    if (editing_ && !fieldUsable(*editing_)) {
        // What was typed so far stays in the field, as editBefore_ is not put back.
        editing_.reset();
        SDL_StopTextInput();
    }
    return !closed_;
}

// Starts a press but decides no tap; onUp() does that. A press anywhere but on the field being
// edited ends that edit and keeps its text, while a press on the same field leaves the edit
// running.
void GameWindow::onDown(float x, float y) {
    layoutNow();
    const Placed* p = frame_.controlAt(x, y);
    if (editing_ && (!p || p->input != editing_.get())) endEditing(true);
    down_ = true;
    dragging_ = false;
    downX_ = x, downY_ = y, lastY_ = y;
    const Scrollable* s = frame_.scrollAt(x, y);
    // The raw pointer is there to be compared with the frame's scrollables. The weak one lets
    // onMotion() tell, before a drag starts, that the address still belongs to the same object.
    dragScroll_ = s ? s->object : nullptr;
    dragScrollAlive_ = s ? s->object->weak_from_this() : std::weak_ptr<Object>();
    pressed_.reset();
    downField_.reset();
    if (!p) return;
    if (p->button) {
        pressed_ = Ref<Button>(p->button);
        p->button->press();   // nothing while it cannot be used
    } else if (p->input) {
        downField_ = Ref<InputField>(p->input);
    }
}

// Movement in any direction counts towards the drag: 10 across and 12 down is about 15.6 and stays
// a tap, 12 and 12 is about 17 and starts scrolling. With nothing scrollable under the press
// dragging_ stays false, so the finger may wander and still tap if it comes back to the control.
void GameWindow::onMotion(float x, float y) {
    if (!dragging_ && std::hypot(x - downX_, y - downY_) > kDragStart && dragScroll_ &&
        dragScrollAlive_.lock().get() == dragScroll_)
        dragging_ = true;
    if (!dragging_) return;
    layoutNow();
    for (const Scrollable& s : frame_.scrolls)
        if (s.object == dragScroll_) layout_->scroll(s, lastY_ - y);
    // Not reached before the drag starts, so the first scroll covers the whole way from the press:
    // down at 300 and first past the threshold at 280 scrolls by 20.
    lastY_ = y;
}

// An up without a down before it is ignored.
void GameWindow::onUp(float x, float y) {
    if (!down_) return;
    down_ = false;
    layoutNow();
    const Placed* p = frame_.controlAt(x, y);
    if (Button* b = pressed_.get()) {
        // Read before release() ends the hold; a button not held at this point gets no click.
        const bool wasHeld = b->held();
        b->release();
        // A tap: down and up over the same control, without scrolling in between.
        if (wasHeld && !dragging_ && p && p->button == b && b->usable()) fire(b->onClick);
    } else if (InputField* f = downField_.get()) {
        if (!dragging_ && p && p->input == f && fieldUsable(*f)) startEditing(*f);
    }
    pressed_.reset();
    downField_.reset();
    dragging_ = false;
}

void GameWindow::startEditing(InputField& f) {
    // A second tap on the same field must not take editBefore_ again, or Escape would bring back
    // half-edited text instead of the text from before the edit.
    if (editing_.get() == &f) return;
    editing_ = Ref<InputField>(f);
    editBefore_ = f.text();
    SDL_StartTextInput();
}

void GameWindow::endEditing(bool keep) {
    InputField* f = editing_.get();
    // Cleared before any handler runs, so an onEndEdit handler finds no edit under way. Dropping
    // the edit restores the old text and does not call onEndEdit.
    editing_.reset();
    SDL_StopTextInput();
    if (!f) return;
    if (!keep) {
        f->setText(editBefore_);
        return;
    }
    fire(f->onEndEdit);
}

// While a field is edited it takes every key, so Escape drops the edit and does not also go back.
void GameWindow::onKey(SDL_Keycode key) {
    if (InputField* f = editing_.get()) {
        if (key == SDLK_BACKSPACE) {
            std::string t = f->text();
            dropLast(t);
            f->setText(std::move(t));
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            endEditing(true);
        } else if (key == SDLK_ESCAPE) {
            endEditing(false);
        }
        return;
    }
    if (key == SDLK_ESCAPE) back();
}

void GameWindow::back() {
    // The layout is made afresh, so the second of two queued Escapes goes by the panel the first
    // one left showing. With no usable back control nothing happens.
    layoutNow();
    // The shown panel's back control: of the usable ones, the one drawn last.
    for (auto it = frame_.items.rbegin(); it != frame_.items.rend(); ++it) {
        if (it->look != Look::Button || !it->usable) continue;
        if (std::find(data_.backNames.begin(), data_.backNames.end(), it->object->name()) == data_.backNames.end())
            continue;
        it->button->tap();
        return;
    }
}

void GameWindow::draw() {
    updateView();
    layoutNow();
    Editing e;
    e.field = editing_.get();
    if (e.field) e.text = e.field->text();
    const double now = engine_.loop().unscaledTime();
    // The caret shows for the first 0.6 of each second: at 12.3 it is drawn, at 12.7 it is not.
    e.caret = std::fmod(now, 1.0) < 0.6;
    painter_->draw(frame_, e, now);
    SDL_RenderPresent(renderer_);
    painter_->trim();
}

// The picture is the canvas area in renderer pixels without the bars, so its size follows the
// window's.
std::string GameWindow::saveScreenshot(const std::string& file) {
    updateView();
    layoutNow();
    Editing e;
    e.field = editing_.get();
    if (e.field) e.text = e.field->text();
    e.caret = e.field != nullptr;   // a still picture shows the caret
    painter_->draw(frame_, e, engine_.loop().unscaledTime());
    const SDL_Rect c = painter_->view().canvas();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ABGR8888);
    std::string why;
    if (!s) {
        why = std::string("no memory for the picture: ") + SDL_GetError();
    } else {
        // Pixels are read before SDL_RenderPresent, after which the back buffer's content is no
        // longer defined.
        if (SDL_RenderReadPixels(renderer_, &c, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch) != 0)
            why = std::string("cannot read the window: ") + SDL_GetError();
        else
            why = writePng(file, static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch);
        SDL_FreeSurface(s);
    }
    SDL_RenderPresent(renderer_);
    return why;
}

// `at` is in window points, as in real events, and pump() converts it. Any type other than motion
// is filled in as a left button event.
void GameWindow::pushMouse(Uint32 type, SDL_Point at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = id();
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.state = down_ ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.windowID = id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x;
        e.button.y = at.y;
    }
    SDL_PushEvent(&e);
}

void GameWindow::pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void GameWindow::pushText(const std::string& text) {
    // A text event holds at most 31 bytes: cut between code points.
    size_t i = 0;
    while (i < text.size()) {
        // Steps back while the next chunk would begin with a continuation byte. Forty ASCII bytes
        // go as 31 and 9; twenty two-byte characters go as 30 and 10, since byte 31 is the second
        // half of one.
        size_t n = std::min<size_t>(text.size() - i, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (n > 0 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) --n;
        // Zeroed, so the copied bytes, 31 at most, are followed by the terminator pump() relies on
        // when it appends the text.
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id();
        std::memcpy(e.text.text, text.data() + i, n);
        SDL_PushEvent(&e);
        i += n;
    }
}

// Finds a window point where a click would really reach the control, and sets `at` only on
// success; otherwise the result says why not. Each scroll by reveal() makes the frame out of date,
// so the control is looked up again, four rounds at most.
std::string GameWindow::pointAt(const Control& c, SDL_Point& at) {
    for (int tries = 0; tries < 4; ++tries) {
        layoutNow();
        const Placed* p = frame_.find(c.object);
        if (!p) return "it is not drawn in the window";
        if (layout_->reveal(frame_, *c.object)) continue;   // scrolled: look again
        // Aims at the middle of the part that shows, not of the whole box: if the top 60 of 100
        // units are clipped away, the point is 80 below the box's top.
        const Box seen = p->box.intersect(p->clip).intersect({0, 0, kCanvasW, kCanvasH});
        if (seen.empty()) return "it lies outside the window";
        const float x = seen.cx(), y = seen.cy();
        const Placed* top = frame_.controlAt(x, y);
        if (!top || top->object != c.object)
            return "at its place (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ") the pointer reaches " +
                   (top ? top->object->path() : std::string("nothing"));
        at = toWindow(x, y);
        return {};
    }
    return "it cannot be scrolled into view";
}

std::string GameWindow::use(const Command& cmd, const Control& c) {
    using V = Command::Verb;
    SDL_Point at{};
    if (cmd.verb == V::Release) {
        // Goes up where the press went down, without looking for the control again, which may have
        // moved or gone since.
        pushMouse(SDL_MOUSEBUTTONUP, heldAt_);
        pump();
        draw();
        return {};
    }
    if (std::string why = pointAt(c, at); !why.empty()) return why;
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    if (cmd.verb == V::Press) {
        // No up is pushed, so the finger stays down across later commands until a Release.
        heldAt_ = at;
    } else {
        pushMouse(SDL_MOUSEBUTTONUP, at);
    }
    if (cmd.verb == V::Type) {
        // The click has to be handled before the keys are queued, because it is the up event that
        // starts the edit.
        pump();
        if (editing_.get() != c.input) return "a click on it does not start editing";
        // Replace what the field holds, as a player would: erase it, type, press Enter.
        for (size_t n = utf8Length(c.input->text()); n > 0; --n) pushKey(SDLK_BACKSPACE);
        pushText(cmd.text);
        pushKey(SDLK_RETURN);
    }
    pump();
    draw();
    return {};
}

int GameWindow::run(Engine::FramePacer pacer) {
    if (!pacer) {
        using clock = std::chrono::steady_clock;
        // Shared, so that copies of the pacer keep one and the same time of the last frame.
        auto last = std::make_shared<clock::time_point>(clock::now());
        pacer = [this, last](double capPeriod) {
            // The display's rate, unless the game caps frames lower.
            SDL_DisplayMode mode{};
            const int display = SDL_GetWindowDisplayIndex(window_);
            double period = capPeriod;
            // The longer period wins: on a 60 Hz display a cap period of 1/30 s holds, while one
            // of 1/120 s gives way to 1/60 s. If the rate is unknown the cap stands alone.
            if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
                period = std::max(period, 1.0 / mode.refresh_rate);
            // Counted from the last frame's end, so the work done since then shortens the sleep.
            // When that moment has already passed the sleep returns at once, and the real time
            // elapsed is reported; lost time is not caught up by shorter frames.
            const auto next = *last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(period));
            std::this_thread::sleep_until(next);
            const auto now = clock::now();
            const double elapsed = std::chrono::duration<double>(now - *last).count();
            *last = now;
            return elapsed;
        };
    }
    // pump() may close the window in the middle of a frame, so closed_ is checked again before
    // drawing.
    engine_.runRealtime([this] { return closed_ || engine_.device().quitRequested(); },
                        [this] {
                            pump();
                            if (!closed_) draw();
                        },
                        std::move(pacer));
    return 0;
}

}  // namespace gm::window

#pragma once
// Draws a laid-out frame with an SDL renderer: sprites from data/sprites/ where a file
// exists, placeholders elsewhere, texts with SDL_ttf in DejaVu Sans.
#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/layout.h"
#include "app/window/richtext.h"
#include "app/window/sprites.h"

namespace gm::window {

// The canvas on the window: scale and letterbox offset, in pixels.
struct View {
    float scale = 0.5f;
    float ox = 0, oy = 0;
    SDL_Rect pixels(const Box& b) const;
    SDL_Rect canvas() const { return pixels({0, 0, kCanvasW, kCanvasH}); }
};

// What the painter needs of the window's input state.
struct Editing {
    const InputField* field = nullptr;
    std::string text;         // the text being typed
    bool caret = false;       // the caret is drawn this frame
};

class Painter {
public:
    // Throws std::runtime_error when a font cannot be opened.
    Painter(SDL_Renderer* r, std::filesystem::path spriteDir);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void setView(const View& v);
    const View& view() const { return view_; }
    // Width and height of a rich text in canvas units (Layout's TextSizer).
    void sizeText(const std::string& rich, float size, float maxWidth, float& w, float& h);
    void draw(const Frame& f, const Editing& editing, double seconds);
    // The text size at which a rich text fits a box (wrapped at `wrap` when set), no word
    // cut: `size` when it fits, else smaller, at least a quarter of it.
    float fitSize(const std::string& rich, float size, const Box& b, float wrap = 0);
    // It fits at the size fitSize gives.
    bool fits(const std::string& rich, float size, const Box& b, float wrap = 0);
    // A text as rich text that shows it as it stands (tags and all).
    static std::string shownAsIs(const std::string& s);
    // Forgets texts and sprites not used for a while.
    void trim();
    // Pictures from data/sprites.json, drawn before sprite files and placeholders.
    void setArt(std::unique_ptr<SpriteArt> art) { art_ = std::move(art); }

    static constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Tex {
        SDL_Texture* tex = nullptr;
        int x = 0, y = 0;   // where it stands in what was rendered (a text's ink)
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    // A run's texture as last drawn (valid while no text texture was dropped since).
    struct RunTexture {
        std::string shown;          // the run without trailing spaces
        Tex* tex = nullptr;
        SDL_Color color{};
        uint64_t generation = 0;
    };
    struct Block {
        TextBlock block;
        std::vector<RunTexture> textures;   // one a run
        uint64_t used = 0;
    };
    TTF_Font* font(int px, bool bold);
    int px(float size) const;
    void measure(const std::string& text, float size, bool bold, float& w, float& h);
    Block& block(const std::string& rich, float size, float maxWidth);
    Tex* textTexture(const std::string& text, int px, bool bold, SDL_Color color);
    void dropText(std::unordered_map<std::string, Tex>::iterator it);
    Tex* sprite(const std::string& name);
    void setBlend(SDL_BlendMode mode);
    // Opaque pixel rectangles in the drawing colour.
    void solid(const SDL_Rect* rects, int n);
    void fill(const Box& b, Color c);
    void outline(const Box& b, Color c);   // one pixel wide
    // Draws a rich text in a box: centred, or from the top left.
    // `wrap`: the width the text wraps at, when not the box's.
    void text(const std::string& rich, float size, const Box& b, Color base, bool center, float wrap = 0);
    void plainText(const std::string& s, float size, const Box& b, Color c, bool center);
    void drawBlock(Block& bl, const Box& b, Color base, bool center);
    // The laid-out text at the size that fits the box (see fitSize).
    Block& fitted(const std::string& rich, float size, const Box& b, float wrap, float* fittedSize);
    // A text shrunk until it fits its box (see fitSize).
    void fitText(const std::string& rich, float size, const Box& b, Color c, bool center, float wrap = 0);
    void drawImage(const Placed& p, bool named);
    void drawBar(const Placed& p);
    void drawButton(const Placed& p);
    void drawInput(const Placed& p, const Editing& e);
    void drawModel(const Placed& p);
    void drawParticles(const Placed& p, double seconds);
    void setClip(const Box& clip);

    SDL_Renderer* r_;
    std::filesystem::path spriteDir_;
    View view_;
    uint64_t tick_ = 0;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Tex> texts_;
    size_t textBytes_ = 0;          // pixels held by texts_
    uint64_t textGeneration_ = 0;   // counts dropped texts
    std::string key_;               // scratch for cache keys
    std::unordered_map<std::string, Block> blocks_;
    std::unordered_map<std::string, std::pair<int, int>> sizes_;
    std::unordered_map<std::string, Tex> sprites_;   // tex null: no file
    SDL_Rect clip_{};
    bool clipSet_ = false;
    bool software_ = false;                        // SDL's software renderer
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;   // the renderer's drawing blend mode
    std::vector<SDL_Rect> columns_;
    std::unique_ptr<SpriteArt> art_;
};

}  // namespace gm::window

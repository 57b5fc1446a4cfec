/*
 * Draws one frame of the window with SDL from a list of placed items, in list order, so later
 * items cover earlier ones. draw() advances the tick that stamps cached texts, layouts and
 * pictures, then hands each item to the code for its look. Boxes come in canvas units and become
 * window pixels through the view. Text goes from laid-out blocks to textures rendered at the
 * window's pixel size; dropping a texture raises a generation number, which makes the blocks fetch
 * theirs again. trim() drops entries long unused or past the bounds, and a new scale empties the
 * text caches.
 */
#include "app/window/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace gm::window {

namespace {

constexpr Color kButton{0.23f, 0.29f, 0.48f, 1};
constexpr Color kButtonEdge{0.45f, 0.53f, 0.80f, 1};
constexpr Color kGrey{0.55f, 0.55f, 0.58f, 1};
constexpr Color kBadgeRed{0.85f, 0.16f, 0.16f, 1};
constexpr Color kField{0.05f, 0.06f, 0.09f, 1};
constexpr Color kFocus{1.0f, 0.83f, 0.30f, 1};
constexpr Color kSheet{0.09f, 0.10f, 0.15f, 1};
constexpr uint64_t kKeepTicks = 300;   // frames a cached text or sprite stays unused
constexpr uint64_t kTrimEvery = 30;    // frames between looks for unused texts
// Counted as width times height times 4, so a text inked over 400 by 50 pixels takes 80,000 of
// these 25,165,824 bytes.
constexpr size_t kTextBytes = size_t{24} << 20;   // pixels of text textures kept at most
constexpr size_t kBlocks = 20000;      // laid-out texts kept at most

// Multiplies alpha too, so a half transparent tint also halves the opacity of what it tints.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Clamps before scaling, so out-of-range values cannot wrap in the cast; adding 0.5 rounds to
// nearest, 0.5 giving 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// A steady colour for a sprite name, so that placeholders tell sprites apart.
Color hue(const std::string& name) {
    // FNV-1a over the bytes of the name: the same name gives the same colour in every run, which
    // std::hash does not promise.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Sector of the colour wheel, 0 up to but not including 6. A hash with h % 360 = 90 gives t =
    // 1.5 and x = 0.5, so case 1 sets r = 0.5, g = 1, b = 0 and the result is 0.34, 0.50, 0.18.
    const float t = static_cast<float>(h % 360) / 60.0f;
    const float x = 1 - std::abs(std::fmod(t, 2.0f) - 1);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(t)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    // Muted, so that white text stays readable on it.
    return {0.18f + r * 0.32f, 0.18f + g * 0.32f, 0.18f + b * 0.32f, 1};
}

// Admits 1 to 100 characters of letters, digits, underscore, hyphen, space and dot, without two
// dots in a row. Slashes are refused, so the name can only mean a file directly in the sprite
// directory. sprite() treats a refused name like a missing picture.
bool safeSpriteName(const std::string& n) {
    if (n.empty() || n.size() > 100 || n.find("..") != std::string::npos) return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.';
    });
}

}  // namespace

// Both edges are floored and the size is their difference, so boxes that touch on the canvas touch
// in the window, without gap or overlap. At scale 0.5 and no offset, x 3 to 6 becomes pixels 1 to
// 3 and x 6 to 9 becomes 3 to 4: widths 2 and 1 for equal boxes. Flooring the width by itself
// would leave seams.
SDL_Rect View::pixels(const Box& b) const {
    const int x0 = static_cast<int>(std::floor(ox + b.x * scale)), y0 = static_cast<int>(std::floor(oy + b.y * scale));
    const int x1 = static_cast<int>(std::floor(ox + (b.x + b.w) * scale)),
              y1 = static_cast<int>(std::floor(oy + (b.y + b.h) * scale));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Opens both fonts once at a token size, so that a missing font stops the start with a message
// instead of leaving texts blank later: font() and its callers pass over a font that fails to
// open.
Painter::Painter(SDL_Renderer* r, std::filesystem::path spriteDir) : r_(r), spriteDir_(std::move(spriteDir)) {
    for (const char* f : {kFont, kBoldFont}) {
        TTF_Font* probe = TTF_OpenFont(f, 12);
        if (!probe) throw std::runtime_error(std::string("cannot open the font ") + f + " (install fonts-dejavu-core)");
        TTF_CloseFont(probe);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Stays false when the renderer cannot be queried; solid() then takes the plain path, which
    // gives the same pixels.
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The textures belong to r_, so the renderer must outlive the painter; SDL_ttf must still be
// initialised too, for closing the fonts.
Painter::~Painter() {
    for (auto& [k, t] : texts_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : sprites_)
        if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

// A view that only moves keeps the caches, since they hold sizes and pixels but no window
// positions. Sprites survive a new scale as well, because they are stretched when drawn. The
// blocks have to go together with the texts: their layouts were measured at the old scale, and
// they point at the destroyed textures.
void Painter::setView(const View& v) {
    if (v.scale != view_.scale) {
        // Texts are drawn at the window's pixel size: a new scale needs new ones.
        for (auto& [k, t] : texts_)
            if (t.tex) SDL_DestroyTexture(t.tex);
        texts_.clear();
        textBytes_ = 0;
        ++textGeneration_;
        blocks_.clear();
        sizes_.clear();
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    view_ = v;
}

// Never below 6 pixels: size 40 at scale 0.1 would be 4 and becomes 6. Measuring and rendering
// both pass through here, so the layout knows of the enlarged text.
int Painter::px(float size) const { return std::max(6, static_cast<int>(std::lround(size * view_.scale))); }

// A font that fails to open is cached as null and not tried again until the scale changes; callers
// must check for it.
TTF_Font* Painter::font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kFont, px);
    fonts_[key] = f;
    return f;
}

// Measures in whole window pixels and hands back canvas units, so that line breaks match the
// glyphs actually drawn. Runs as a callback inside block() while key_ still holds that block's
// key, hence the key of its own here; using key_ would file the block under the wrong text.
void Painter::measure(const std::string& text, float size, bool bold, float& w, float& h) {
    const int p = px(size);
    const std::string key = std::to_string(p) + (bold ? "b" : "r") + text;
    auto it = sizes_.find(key);
    if (it == sizes_.end()) {
        int iw = 0, ih = 0;
        if (TTF_Font* f = font(p, bold)) {
            TTF_SizeUTF8(f, text.c_str(), &iw, &ih);
            // At least the font's line skip, so lines keep an even distance whatever letters they
            // contain. Without a font both sizes stay 0.
            ih = std::max(ih, TTF_FontLineSkip(f));
        }
        it = sizes_.emplace(key, std::make_pair(iw, ih)).first;
    }
    w = static_cast<float>(it->second.first) / view_.scale;
    h = static_cast<float>(it->second.second) / view_.scale;
}

namespace {

void appendNumber(std::string& s, long n) {
    // A 64-bit long needs at most 20 characters with its sign, so the conversion cannot run out of
    // room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    s.append(buf, r.ptr);
}

}  // namespace

// Returns the cached layout of a rich text, making it at the first request. The reference outlives
// later insertions, as an unordered_map does not move its elements, but not an erasure by trim()
// or setView(); use it within the frame and do not keep it.
Painter::Block& Painter::block(const std::string& rich, float size, float maxWidth) {
    // Looked up for every text of every frame: the key is built without allocating.
    key_.clear();
    // Size counts to a tenth and width to a whole unit: 40.0 and 40.04 share an entry, laid out
    // for whichever came first. The separators keep the numbers from running into each other or
    // into the text.
    appendNumber(key_, std::lround(size * 10));
    key_ += '|';
    appendNumber(key_, std::lround(maxWidth));
    key_ += '|';
    key_ += rich;
    auto it = blocks_.find(key_);
    if (it == blocks_.end()) {
        auto lines = parseRich(rich, Color{}, size);
        Block b;
        b.block = layoutText(lines, maxWidth,
                             [this](const std::string& t, float s, bool bold, float& w, float& h) { measure(t, s, bold, w, h); });
        // One entry per run in the same order, since drawBlock() pairs runs and textures by index.
        // Trailing spaces show nothing; a run of spaces alone ends up empty and gets no texture,
        // while its width still counts in the layout.
        for (const PlacedRun& run : b.block.runs) {
            RunTexture rt;
            rt.shown = run.run.text;
            while (!rt.shown.empty() && rt.shown.back() == ' ') rt.shown.pop_back();
            b.textures.push_back(std::move(rt));
        }
        it = blocks_.emplace(key_, std::move(b)).first;
    }
    // Stamped on a hit as well as on creation; trim() judges by this, so a block in use is not
    // dropped.
    it->second.used = tick_;
    return it->second;
}

void Painter::sizeText(const std::string& rich, float size, float maxWidth, float& w, float& h) {
    const TextBlock& b = block(rich, size, maxWidth).block;
    w = b.w;
    h = b.h;
}

namespace {

// The inked area of a rendered text: its transparent margins change no pixel, yet
// software blending walks every one of them. Empty when nothing shows.
SDL_Rect inkBounds(const SDL_Surface* s) {
    // Only 32-bit pixels with an alpha channel can be scanned as below; any other format counts as
    // inked all over.
    const Uint32 amask = s->format->Amask;
    if (s->format->BytesPerPixel != 4 || amask == 0) return {0, 0, s->w, s->h};
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) {
                if (first < 0) first = x;
                last = x;
            }
        // Rows without ink leave the bounds alone. Ink in columns 3 to 10 and rows 5 to 12 gives
        // {3, 5, 8, 8}: both ends are included, hence the + 1.
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

// Returns an entry even when nothing could be rendered, with a null tex inside, so failures and
// blank texts are cached too. The pointer holds until the entry is dropped; whoever keeps it must
// compare textGeneration_ first, as drawBlock() does.
Painter::Tex* Painter::textTexture(const std::string& text, int p, bool bold, SDL_Color c) {
    std::string& key = key_;
    key.clear();
    appendNumber(key, p);
    key += bold ? 'b' : 'r';
    // The colour goes in as three raw bytes, always the same length, so it cannot be confused with
    // the text after it. Alpha stays out of the key: it is set per draw, and one texture serves
    // every step of a fade.
    key += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b), '|'};
    key += text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Tex t;   // no texture: nothing to draw
        if (TTF_Font* f = font(p, bold)) {
            // Rendered in its colour: no tinting per draw, which software drawing pays for.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{c.r, c.g, c.b, 255})) {
                const SDL_Rect ink = inkBounds(s);
                if (ink.w > 0 && ink.h > 0) {
                    Uint8* at = static_cast<Uint8*>(s->pixels) + ink.y * s->pitch + ink.x * s->format->BytesPerPixel;
                    // This surface borrows the pixels of s from the first inked one on, with the
                    // pitch of the whole, so no copy is made. It must be freed before s, which
                    // owns the memory.
                    if (SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(at, ink.w, ink.h, s->format->BitsPerPixel,
                                                                               s->pitch, s->format->format)) {
                        t.tex = SDL_CreateTextureFromSurface(r_, part);
                        SDL_FreeSurface(part);
                    }
                    // The offset of the ink within the full rendering; drawBlock() adds it back,
                    // or trimmed texts would shift up and left.
                    t.x = ink.x, t.y = ink.y, t.w = ink.w, t.h = ink.h;
                }
                SDL_FreeSurface(s);
            }
        }
        // dropText() subtracts the same product, so w and h of an entry must not change after
        // this.
        textBytes_ += static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4;
        it = texts_.emplace(key, t).first;
    }
    it->second.used = tick_;
    return &it->second;
}

// Looks for the PNG once: a refused name, a missing file or a failed load is remembered as an
// entry without texture, so the disk is not asked again every frame. Null tells the caller to draw
// something else.
Painter::Tex* Painter::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        Tex t;
        if (safeSpriteName(name)) {
            const auto file = spriteDir_ / (name + ".png");
            std::error_code ec;
            if (std::filesystem::is_regular_file(file, ec)) {
                if (SDL_Surface* s = IMG_Load(file.c_str())) {
                    t.tex = SDL_CreateTextureFromSurface(r_, s);
                    t.w = s->w;
                    t.h = s->h;
                    SDL_FreeSurface(s);
                }
            }
        }
        it = sprites_.emplace(name, t).first;
    }
    it->second.used = tick_;
    return it->second.tex ? &it->second : nullptr;
}

// The one way to remove a single text: it keeps the byte count right and raises the generation,
// without which blocks would go on using a pointer to the erased entry. Other iterators into the
// map stay valid, which both loops in trim() rely on.
void Painter::dropText(std::unordered_map<std::string, Tex>::iterator it) {
    if (it->second.tex) SDL_DestroyTexture(it->second.tex);
    textBytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
    texts_.erase(it);
    ++textGeneration_;
}

void Painter::trim() {
    if (art_) art_->trim();
    // Texts unused for a while go, looked for now and then; past the memory bound the ones
    // unused longest go at once (not those of this frame).
    if (tick_ % kTrimEvery == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            auto next = std::next(it);
            if (tick_ - it->second.used > kKeepTicks) dropText(it);
            it = next;
        }
        // Blocks can go without touching the generation: they point at textures but do not own
        // them.
        std::erase_if(blocks_, [&](const auto& kv) { return tick_ - kv.second.used > kKeepTicks; });
    }
    if (textBytes_ > kTextBytes) {
        std::vector<std::pair<uint64_t, std::unordered_map<std::string, Tex>::iterator>> old;
        for (auto it = texts_.begin(); it != texts_.end(); ++it)
            if (it->second.used < tick_) old.emplace_back(it->second.used, it);
        std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [used, it] : old) {
            // Goes down to three quarters, 18 of 24 MiB, rather than just under the bound, so that
            // a few new texts do not start another sorting round in the next frame. Texts of the
            // current tick were not collected, so the total may stay above this.
            if (textBytes_ <= kTextBytes / 4 * 3) break;
            dropText(it);
        }
    }
    if (blocks_.size() > kBlocks) {
        std::erase_if(blocks_, [&](const auto& kv) { return kv.second.used < tick_; });
    }
    // Sizes carry no tick, so all go at once. Blocks already laid out do not need them; new ones
    // measure again.
    if (sizes_.size() > 20000) sizes_.clear();
}

// Compares in pixels and skips the renderer call when nothing changes, as neighbouring items often
// share a clip. Code that sets the renderer's clip directly must clear clipSet_, as draw() does,
// or the next call may be skipped wrongly.
void Painter::setClip(const Box& clip) {
    SDL_Rect c = view_.pixels(clip);
    if (clipSet_ && c.x == clip_.x && c.y == clip_.y && c.w == clip_.w && c.h == clip_.h) return;
    clip_ = c;
    clipSet_ = true;
    SDL_RenderSetClipRect(r_, &c);
}

// blend_ mirrors the renderer's mode for fills, lines and geometry, so changes have to go through
// here. Textures have a blend mode of their own and are not affected.
void Painter::setBlend(SDL_BlendMode mode) {
    if (mode == blend_) return;
    SDL_SetRenderDrawBlendMode(r_, mode);
    blend_ = mode;
}

// Fills with the renderer's current draw colour, which the caller sets first and which must be
// opaque, because nothing is blended here.
void Painter::solid(const SDL_Rect* rects, int n) {
    // Opaque: written, not mixed, which is the same pixels for less work.
    setBlend(SDL_BLENDMODE_NONE);
    if (!software_) {
        SDL_RenderFillRects(r_, rects, n);
        return;
    }
    // SDL's software fill streams rows of 16 pixels or more past the cache, and what is drawn
    // next on them reads them back from memory: narrower columns stay in the cache.
    constexpr int kColumn = 15;
    columns_.clear();
    for (int i = 0; i < n; ++i) {
        const SDL_Rect& r = rects[i];
        if (r.w <= kColumn) {
            columns_.push_back(r);   // as it is: SDL draws an empty one a pixel wide
            continue;
        }
        // A rectangle 40 wide from x = 0 becomes columns at 0, 15 and 30 with widths 15, 15 and
        // 10; they neither overlap nor leave a gap.
        for (int x = r.x; x < r.x + r.w; x += kColumn) columns_.push_back({x, r.y, std::min(kColumn, r.x + r.w - x), r.h});
    }
    if (!columns_.empty()) SDL_RenderFillRects(r_, columns_.data(), static_cast<int>(columns_.size()));
}

void Painter::fill(const Box& b, Color c) {
    const SDL_Rect p = view_.pixels(b);
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    // Asks the rounded byte rather than the float, so an alpha of 0.999, which becomes 255, also
    // takes the cheaper path.
    if (byte(c.a) == 255) {
        solid(&p, 1);
        return;
    }
    setBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(r_, &p);
}

void Painter::outline(const Box& b, Color c) {
    const SDL_Rect p = view_.pixels(b);
    SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    if (byte(c.a) == 255 && p.w >= 2 && p.h >= 2) {
        // The side edges leave out the corners, which the top and bottom already cover: a 10 by 6
        // box takes 10 + 10 + 4 + 4 = 28 pixels, each written once. Boxes under 2 pixels have no
        // such split and go to SDL below.
        const SDL_Rect edges[4] = {{p.x, p.y, p.w, 1},
                                   {p.x, p.y + p.h - 1, p.w, 1},
                                   {p.x, p.y + 1, 1, p.h - 2},
                                   {p.x + p.w - 1, p.y + 1, 1, p.h - 2}};
        solid(edges, 4);
        return;
    }
    setBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderDrawRect(r_, &p);
}

void Painter::text(const std::string& rich, float size, const Box& b, Color base, bool center, float wrap) {
    drawBlock(block(rich, size, wrap > 0 ? wrap : b.w), b, base, center);
}

// Draws a laid-out block with its colours multiplied by base. Each line is centred by its own
// width: a line of 300 in a box at x = 100, 400 wide, starts at 150. The line index only moves
// forward, so runs must come in line order.
void Painter::drawBlock(Block& bl, const Box& b, Color base, bool center) {
    const TextBlock& tb = bl.block;
    const float top = center ? b.y + (b.h - tb.h) / 2 : b.y;
    size_t line = 0;
    for (size_t i = 0; i < tb.runs.size(); ++i) {
        const PlacedRun& run = tb.runs[i];
        while (line + 1 < tb.lineTops.size() && run.y >= tb.lineTops[line + 1] - 0.01f) ++line;
        const float lineW = line < tb.lineWidths.size() ? tb.lineWidths[line] : tb.w;
        const float left = center ? b.x + (b.w - lineW) / 2 : b.x;
        RunTexture& rt = bl.textures[i];
        if (rt.shown.empty()) continue;
        const Color c = times(run.run.color, base);
        const SDL_Color want{byte(c.r), byte(c.g), byte(c.b), 255};
        // The run's texture as last drawn, while its colour holds and no text was dropped.
        if (rt.tex && rt.generation == textGeneration_ && rt.color.r == want.r && rt.color.g == want.g &&
            rt.color.b == want.b) {
            // This path skips textTexture(), so the entry has to be stamped here, or trim() would
            // take a text that is drawn every frame.
            rt.tex->used = tick_;
        } else {
            rt.tex = textTexture(rt.shown, px(run.run.size), run.run.bold, want);
            rt.color = want;
            rt.generation = textGeneration_;
        }
        Tex* t = rt.tex;
        if (!t->tex) continue;
        SDL_SetTextureAlphaMod(t->tex, byte(c.a));
        const SDL_Rect at = view_.pixels({left + run.x, top + run.y, 0, 0});
        // Drawn at the texture's own pixel size, never stretched: only the position goes through
        // the view, and the ink offset is already in window pixels.
        const SDL_Rect dst{at.x + t->x, at.y + t->y, t->w, t->h};
        SDL_RenderCopy(r_, t->tex, nullptr, &dst);
    }
}

// Swaps each '<' for another character, three bytes in UTF-8, so that the rich text parser sees no
// tag opening.
std::string Painter::shownAsIs(const std::string& s) {
    if (s.find('<') == std::string::npos) return s;
    std::string escaped;
    for (char ch : s) escaped += ch == '<' ? std::string("\xE2\x80\xB9") : std::string(1, ch);
    return escaped;
}

void Painter::plainText(const std::string& s, float size, const Box& b, Color c, bool center) {
    // Captions and names: shown as they are, tags and all.
    fitText(shownAsIs(s), size, b, c, center);
}

// Tells whether the text fits after all shrinking; false means that even the smallest size tried
// runs over. The second layout is a cache hit, as fitSize() has just made the same block.
bool Painter::fits(const std::string& rich, float size, const Box& b, float wrap) {
    const float width = wrap > 0 ? wrap : b.w;
    const TextBlock& tb = block(rich, fitSize(rich, size, b, wrap), width).block;
    return tb.w <= width + 0.5f && tb.h <= b.h + 0.5f;
}

Painter::Block& Painter::fitted(const std::string& rich, float size, const Box& b, float wrap, float* fittedSize) {
    // Smaller until no word runs past the box and the lines fit in it (down to a limit).
    const float width = wrap > 0 ? wrap : b.w;
    // Up to 12 sizes, each nine tenths of the one before: 40, 36, 32.4 and so on to about 12.6,
    // which is taken whether it fits or not. Every size tried stays in the block cache, so the
    // next frames only look them up. The half unit of slack absorbs rounding from whole pixels.
    float s = size;
    for (int i = 0;; ++i, s *= 0.9f) {
        Block& bl = block(rich, s, width);
        if (i == 11 || (bl.block.w <= width + 0.5f && bl.block.h <= b.h + 0.5f)) {
            if (fittedSize) *fittedSize = s;
            return bl;
        }
    }
}

float Painter::fitSize(const std::string& rich, float size, const Box& b, float wrap) {
    float s = size;
    fitted(rich, size, b, wrap, &s);
    return s;
}

void Painter::fitText(const std::string& rich, float size, const Box& b, Color c, bool center, float wrap) {
    drawBlock(fitted(rich, size, b, wrap, nullptr), b, c, center);
}

void Painter::drawBar(const Placed& p) {
    // A unit's bar: how full it is, in its side's colour, over a dark groove.
    const Box& b = p.box;
    const float f = std::clamp(p.image->fill(), 0.0f, 1.0f);
    fill(b, {0.05f, 0.05f, 0.07f, 0.85f});
    const Color c = p.bar == Placed::Bar::OwnHealth ? Color{0.25f, 0.80f, 0.30f, 1}
                    : p.bar == Placed::Bar::FoeHealth ? Color{0.88f, 0.25f, 0.22f, 1}
                                                      : Color{0.95f, 0.78f, 0.20f, 1};
    // Inset by 2 on every side to leave the groove visible: a bar 100 wide at half shows 48. At 0
    // nothing is drawn.
    if (f > 0) fill({b.x + 2, b.y + 2, (b.w - 4) * f, b.h - 4}, c);
    outline(b, {0, 0, 0, 1});
}

// Tries the bar, then art_, then a PNG of the sprite's name, and at last a coloured box standing
// in for the picture. named asks for the sprite's name on that box; scroll backgrounds pass false.
void Painter::drawImage(const Placed& p, bool named) {
    if (p.bar != Placed::Bar::None) return drawBar(p);
    const Image& img = *p.image;
    const Color c = img.color;
    const float f = img.fill();
    const Box full = p.box;
    const Box shown{full.x, full.y, full.w * f, full.h};
    if (art_ && art_->draw(img.sprite, view_.pixels(full), f, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)})) return;
    if (Tex* t = sprite(img.sprite)) {
        SDL_SetTextureColorMod(t->tex, byte(c.r), byte(c.g), byte(c.b));
        SDL_SetTextureAlphaMod(t->tex, byte(c.a));
        // Crops the source by the same share as the target, so a part-filled picture is cut off
        // and not squeezed: at 0.25 a texture 200 wide shows its left 50 columns in the left
        // quarter of the box. At least one column is kept, as SDL copies nothing from an empty
        // source.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(static_cast<float>(t->w) * f)), t->h};
        const SDL_Rect dst = view_.pixels(shown);
        if (dst.w > 0) SDL_RenderCopy(r_, t->tex, &src, &dst);
        return;
    }
    Color base = times(img.sprite.empty() ? Color{0.28f, 0.30f, 0.36f, 1} : hue(img.sprite), c);
    // Marks the whole extent when only part of it is filled.
    if (f < 1) outline(full, {base.r, base.g, base.b, 0.8f * c.a});
    fill(shown, base);
    if (named && !img.sprite.empty() && full.w >= 60 && full.h >= 30) {
        // In boxes over 300 by 200 the name goes small into the top left corner, clear of what is
        // laid over a large background; in smaller ones it is centred. Below 60 by 30 there is no
        // name.
        const bool big = full.w > 300 && full.h > 200;
        const Box at = big ? Box{full.x + 8, full.y + 6, full.w - 16, 30} : Box{full.x + 4, full.y, full.w - 8, full.h};
        plainText(img.sprite, 22, at, {1, 1, 1, 0.75f * c.a}, !big);
    }
}

void Painter::drawButton(const Placed& p) {
    const Box& b = p.box;
    const bool held = p.button && p.button->held();
    Color body = kButton;
    if (p.image && p.image->color != Color{}) body = times(body, p.image->color);
    if (held) body = {body.r * 0.7f, body.g * 0.7f, body.b * 0.7f, body.a};
    Tex* t = p.image ? sprite(p.image->sprite) : nullptr;
    // Comes after the tint and the held shade and replaces both, so an unusable button looks the
    // same whatever its colour.
    if (!p.usable) body = {0.22f, 0.22f, 0.24f, 1};
    const Uint8 lit = p.usable ? (held ? 180 : 255) : 110;
    float textX = p.textX;
    if (art_ && p.image && !p.text.empty() && art_->bareIcon(p.image->sprite)) {
        // A control whose picture is an icon (a chest): the button, its icon at the caption's left.
        fill(b, body);
        outline(b, p.usable ? kButtonEdge : Color{0.35f, 0.35f, 0.38f, 1});
        const float textH = p.textH > 0 ? p.textH : b.h;
        // At most 56, with 8 free above and below in low buttons. A text area 100 high gives an
        // icon of 56 starting 22 down; it spans x 12 to 68 in the button, and the caption, moved
        // by 64, starts at 76.
        const float side = std::min(textH - 16, 56.0f);
        art_->draw(p.image->sprite, view_.pixels({b.x + 12, b.y + (textH - side) / 2, side, side}), 1, {lit, lit, lit, 255});
        textX = std::max(textX, side + 8);
    } else if (art_ && p.image && art_->draw(p.image->sprite, view_.pixels(b), 1, {lit, lit, lit, 255})) {
        // the look is the button's face
    } else if (t) {
        SDL_SetTextureColorMod(t->tex, p.usable ? 255 : 110, p.usable ? 255 : 110, p.usable ? 255 : 110);
        SDL_SetTextureAlphaMod(t->tex, 255);
        const SDL_Rect dst = view_.pixels(b);
        SDL_RenderCopy(r_, t->tex, nullptr, &dst);
    } else {
        fill(b, body);
        outline(b, p.usable ? kButtonEdge : Color{0.35f, 0.35f, 0.38f, 1});
    }
    const Box inner{b.x + 12 + textX, b.y + 8, b.w - 24 - textX, (p.textH > 0 ? p.textH : b.h) - 16};
    if (p.plain) plainText(p.text, p.size, inner, p.usable ? Color{} : kGrey, true);
    else fitText(p.text, p.size, inner, p.usable ? Color{} : kGrey, true);
    if (p.marks > 0) {
        // Something waits inside: a red badge with the count in the top right corner.
        constexpr float kBadge = 44;
        // Hangs 6 over the corner: with the button's right edge at 500 the badge covers 462 to
        // 506. The item's clip still applies and may cut the overhang.
        const Box badge{b.x + b.w - kBadge + 6, b.y - 6, kBadge, kBadge};
        fill(badge, kBadgeRed);
        plainText(std::to_string(p.marks), 30, badge, Color{}, true);
    }
}

void Painter::drawInput(const Placed& p, const Editing& e) {
    const Box& b = p.box;
    const bool editing = e.field == p.input;
    fill(b, kField);
    outline(b, editing ? kFocus : p.usable ? kButtonEdge : Color{0.35f, 0.35f, 0.38f, 1});
    // A second ring two window pixels further in, whatever the scale, hence the division.
    if (editing) outline({b.x + 2 / view_.scale, b.y + 2 / view_.scale, b.w - 4 / view_.scale, b.h - 4 / view_.scale}, kFocus);
    const float small = p.size * 0.6f;
    if (!p.text.empty()) fitText(p.plain ? shownAsIs(p.text) : p.text, small, {b.x + 14, b.y + 6, b.w - 28, small * 1.3f}, kGrey, false);
    std::string shown;
    if (editing) shown = p.input->password ? std::string(utf8Length(e.text), '*') : e.text;
    else shown = p.input->shown();
    // The value sits below the caption's strip, which is reserved even when there is no caption:
    // at size 40 the caption is 24 high and the value starts 39.2 down.
    const Box line{b.x + 14, b.y + small * 1.3f + 8, b.w - 28, b.h - small * 1.3f - 14};
    float w = 0, h = 0;
    if (!shown.empty()) {
        std::string escaped;
        for (char ch : shown) escaped += ch == '<' ? std::string("\xE2\x80\xB9") : std::string(1, ch);
        sizeText(escaped, p.size, 0, w, h);
        // The end of a long text stays in view.
        const float left = w > line.w ? line.x + line.w - w : line.x;
        setClip(p.clip.intersect(line));
        text(escaped, p.size, {left, line.y, std::max(w, line.w) + 4, line.h}, p.usable ? Color{} : kGrey, false);
        setClip(p.clip);
    }
    if (editing && e.caret) fill({std::min(line.x + w + 2, line.x + line.w - 3), line.y + 4, 3, p.size * 1.1f}, kFocus);
}

namespace {

// A model turned about its upright axis past a quarter turn (with its parents) shows its
// other side: drawn mirrored.
bool facesBack(const Object* o) {
    float turn = 0;
    // Turns add up along the parents: 180 on the model and 180 on its parent make 360, which faces
    // front again. The cosine is negative strictly between 90 and 270 degrees, so whole extra
    // turns need no reduction.
    for (; o; o = o->parent()) turn += o->rotation.y;
    return std::cos(turn * 3.14159265f / 180) < 0;
}

}  // namespace

void Painter::drawModel(const Placed& p) {
    const Box& b = p.box;
    const bool back = facesBack(p.object);
    float dx = 0;
    // The attack moves the figure sideways and back along half a sine wave: in a box 200 wide it
    // is 30 off at half time. Time is capped at 1, so a finished attack stands at its place again.
    // The name below does not move.
    if (p.animator && p.animator->state() == "attack")
        dx = std::sin(std::min(1.0f, p.animator->normalizedTime()) * 3.14159f) * b.w * 0.15f * (back ? -1 : 1);
    const Color body{0.42f, 0.45f, 0.56f, 1};
    const float nameH = 44;
    const Box fig{b.x + dx, b.y, b.w, b.h - nameH};
    // The unit's picture where its model has one, standing on the name.
    const float side = std::min(fig.w, fig.h);
    if (art_ && p.object && art_->draw(p.object->name(), view_.pixels({fig.cx() - side / 2, fig.y + fig.h - side, side, side}), 1,
                                       {255, 255, 255, 255}, back)) {
        plainText(p.text, 28, {b.x, b.y + b.h - nameH, b.w, nameH}, {1, 1, 1, 0.9f}, true);
        return;
    }
    // Head, shoulders and body: a figure, not art.
    const float cx = fig.cx(), head = std::min(fig.w, fig.h) * 0.16f;
    std::vector<SDL_Vertex> v;
    auto pt = [&](float x, float y) {
        SDL_Vertex s{};
        // Vertices are floats in window pixels and skip the rounding of pixels(), so the figure
        // moves smoothly.
        s.position = {view_.ox + x * view_.scale, view_.oy + y * view_.scale};
        s.color = {byte(body.r), byte(body.g), byte(body.b), 255};
        v.push_back(s);
    };
    const float hy = fig.y + head * 1.2f;
    // Sixteen triangles around the centre make the head. Without an index list every three
    // vertices form one triangle, so points must be added in threes.
    for (int i = 0; i < 16; ++i) {
        const float a0 = static_cast<float>(i) * 6.28318f / 16, a1 = static_cast<float>(i + 1) * 6.28318f / 16;
        pt(cx, hy);
        pt(cx + std::cos(a0) * head, hy + std::sin(a0) * head);
        pt(cx + std::cos(a1) * head, hy + std::sin(a1) * head);
    }
    const float top = hy + head * 1.15f, bottom = fig.y + fig.h;
    const float sw = fig.w * 0.32f, bw = fig.w * 0.42f;
    pt(cx - sw, top), pt(cx + sw, top), pt(cx + bw, bottom);
    pt(cx - sw, top), pt(cx + bw, bottom), pt(cx - bw, bottom);
    // An opaque fill before this may have left blending off, so the mode is set anew.
    setBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    plainText(p.text, 28, {b.x, b.y + b.h - nameH, b.w, nameH}, {1, 1, 1, 0.9f}, true);
}

// Keeps no state: every spark is worked out from the time alone, so frames may be skipped freely.
// In a 200 by 200 box at speed 1, spark 0 after 0.5 seconds has phase 0.65: 65 from the centre
// with alpha 0.35. The offset of 0.37 per spark spreads them over the cycle.
void Painter::drawParticles(const Placed& p, double seconds) {
    const Box& b = p.box;
    const float speed = p.particles->simulationSpeed;
    for (int i = 0; i < 14; ++i) {
        const double phase = std::fmod(seconds * 1.3 * speed + i * 0.37, 1.0);
        const double a = i * 6.28318 / 14 + i * 0.7;
        const float r = static_cast<float>(phase) * std::min(b.w, b.h) * 0.5f;
        const float x = b.cx() + static_cast<float>(std::cos(a)) * r, y = b.cy() + static_cast<float>(std::sin(a)) * r;
        fill({x - 5, y - 5, 10, 10}, {1.0f, 0.85f, 0.4f, 1 - static_cast<float>(phase)});
    }
}

void Painter::draw(const Frame& f, const Editing& editing, double seconds) {
    // Comes before anything is drawn: entries used from here on carry this tick, by which trim()
    // spares the texts on screen.
    ++tick_;
    SDL_RenderSetClipRect(r_, nullptr);
    clipSet_ = false;
    const SDL_Rect canvas = view_.canvas();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    // Cleared only when the canvas leaves part of the window bare; otherwise the background fill
    // below covers everything.
    if (canvas.x > 0 || canvas.y > 0 || canvas.w < ow || canvas.h < oh) {   // the letterbox
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
    }
    SDL_SetRenderDrawColor(r_, 20, 22, 31, 255);
    solid(&canvas, 1);
    for (const Placed& p : f.items) {
        // What lies wholly outside its clip costs no layout, texture or draw call.
        if (p.clip.empty() || p.box.intersect(p.clip).empty()) continue;
        setClip(p.clip);
        switch (p.look) {
            case Look::Backdrop: fill(p.box, {0.03f, 0.035f, 0.055f, 0.78f}); break;
            case Look::Sheet:
                fill(p.box, kSheet);
                outline(p.box, kButtonEdge);
                break;
            case Look::Group: break;
            case Look::Scroll:
                if (p.image) drawImage(p, false);
                else outline(p.box, {0.25f, 0.27f, 0.36f, 1});
                break;
            case Look::Image: drawImage(p, true); break;
            case Look::Label:
                if (p.plain) plainText(p.text, p.size, p.box, p.label ? p.label->color : Color{}, p.center);
                else fitText(p.text, p.size, p.box, p.label ? p.label->color : Color{}, p.center, p.wrap);
                break;
            case Look::Button: drawButton(p); break;
            case Look::Input: drawInput(p, editing); break;
            case Look::Model: drawModel(p); break;
            case Look::Particles: drawParticles(p, seconds); break;
        }
    }
    // Scroll bars: where the content stands in what it could show.
    SDL_RenderSetClipRect(r_, &canvas);
    // The clip was just set past setClip(), so its memory of the last one is void.
    clipSet_ = false;
    for (const Scrollable& s : f.scrolls) {
        // Content that fits gets no bar, which also keeps the division below from meeting zero.
        if (s.content <= s.box.h) continue;
        // The thumb's share of the height is the visible share of the content, at least 40 to stay
        // visible. With a box 800 high, content of 3200 and offset 1200, it is 200 high and stands
        // 300 down, halfway along its way of 600.
        const float h = std::max(40.0f, s.box.h * s.box.h / s.content);
        const float y = s.box.y + (s.box.h - h) * (s.offset / (s.content - s.box.h));
        fill({s.box.x + s.box.w - 10, y, 6, h}, {1, 1, 1, 0.35f});
    }
}

}  // namespace gm::window

/*
 * Turns sprite names into textures in stages: SpriteBook reads looks from sprites.json, IconSet
 * reads drawings from a cache folder, svgOf writes both as an SVG of an exact pixel size, and
 * SpriteArt rasterises that. SpriteArt::draw asks its texture cache first, so the other stages run
 * only for a name and size it does not hold. Bad data in the book is reported through DataReader,
 * while an absent or damaged icon set only leaves looks that name an icon undrawn. SpriteArt::trim
 * advances the clock that ages the textures, so the drawing loop must keep calling it.
 */
#include "app/window/sprites.h"

#include <SDL_image.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gm::window {

namespace {

constexpr uint64_t kKeepTicks = 300;   // frames a texture stays undrawn
// Sweeping on every 30th tick only means an undrawn texture goes after 301 to 330 ticks, unless
// the byte limit is passed first.
constexpr uint64_t kTrimEvery = 30;
// Counted at 4 bytes a pixel: twelve pictures of 1024 by 1024 fill it exactly, and one pixel more
// counts as over.
constexpr size_t kBytes = size_t{48} << 20;   // pixels of textures kept at most

// Refuses members outside the list, so that a misspelt optional one is reported instead of
// silently having no effect.
void onlyKeys(const DataReader& r, std::initializer_list<std::string_view> keys) {
    if (!r.raw().is_object()) r.fail("must be an object");
    for (auto& [k, v] : r.raw().items()) {
        bool known = false;
        for (auto key : keys) known = known || k == key;
        if (!known) r.fail("unknown member \"" + k + "\"");
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rgb", "#rrggbb" or "#rrggbbaa"; nullopt otherwise.
std::optional<Rgba> hexColour(const std::string& s) {
    if (s.empty() || s[0] != '#') return std::nullopt;
    std::vector<int> d;
    for (size_t i = 1; i < s.size(); ++i) {
        const int v = hexDigit(s[i]);
        if (v < 0) return std::nullopt;
        d.push_back(v);
    }
    // Two digits, the high one first: \"a0\" is 10 * 16 + 0 = 160.
    auto pair = [&](size_t i) { return static_cast<uint8_t>(d[i] * 16 + d[i + 1]); };
    // A single digit stands for itself doubled, and 17 does that: 8 becomes 136, which is 0x88,
    // and f becomes 255.
    if (d.size() == 3)
        return Rgba{static_cast<uint8_t>(d[0] * 17), static_cast<uint8_t>(d[1] * 17), static_cast<uint8_t>(d[2] * 17), 255};
    if (d.size() == 6) return Rgba{pair(0), pair(2), pair(4), 255};
    if (d.size() == 8) return Rgba{pair(0), pair(2), pair(4), pair(6)};
    return std::nullopt;
}

using Palette = std::unordered_map<std::string, Rgba>;

// The hex form is tried first; anything else must be a palette name, spelt exactly as in
// \"colours\".
Rgba colourIn(const DataReader& r, const Palette& palette) {
    const std::string s = r.text();
    if (auto c = hexColour(s)) return *c;
    if (auto it = palette.find(s); it != palette.end()) return it->second;
    r.fail("\"" + s + "\" is neither a colour (#rrggbb, #rrggbbaa) nor one of \"colours\"");
}

bool iconName(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Each member is optional by itself; which ones must go together is checked at the end, once all
// are read.
SpriteLook lookIn(const DataReader& e, const Palette& palette) {
    onlyKeys(e, {"icon", "ink", "scale", "shape", "fill", "edge"});
    SpriteLook l;
    if (e.has("icon")) {
        l.icon = e.at("icon").text();
        if (!iconName(l.icon)) e.at("icon").fail("an icon name is lower-case letters, digits and dashes");
    }
    if (e.has("ink")) l.ink = colourIn(e.at("ink"), palette);
    if (e.has("scale")) {
        l.scale = e.at("scale").number();
        // Written as a negated range so that a NaN, which fails every comparison, is refused too.
        if (!(l.scale >= 0.1f && l.scale <= 1.0f)) e.at("scale").fail("a share of the picture from 0.1 to 1");
    }
    if (e.has("shape")) {
        const std::string s = e.at("shape").text();
        if (s == "rect") l.shape = Shape::Rect;
        else if (s == "round") l.shape = Shape::Round;
        else if (s == "circle") l.shape = Shape::Circle;
        else e.at("shape").fail("a shape is \"rect\", \"round\" or \"circle\"");
    }
    if (e.has("fill")) {
        const DataReader f = e.at("fill");
        if (f.raw().is_array()) {
            if (f.size() != 2) f.fail("a gradient is [top, bottom]");
            l.top = colourIn(f.at(size_t(0)), palette);
            l.bottom = colourIn(f.at(1), palette);
        } else {
            // Equal ends tell svgOf to write a plain fill instead of a gradient.
            l.top = l.bottom = colourIn(f, palette);
        }
        l.filled = true;
    }
    if (e.has("edge")) l.edge = colourIn(e.at("edge"), palette);
    // Together these three checks leave an icon alone, a painted shape alone, or an icon on a
    // painted shape. svgOf can therefore count on a shape having a fill or an edge.
    if ((l.filled || l.edge) && l.shape == Shape::None) e.fail("a fill or an edge needs a \"shape\"");
    if (l.shape != Shape::None && !l.filled && !l.edge) e.fail("a shape needs a \"fill\" or an \"edge\"");
    if (l.icon.empty() && l.shape == Shape::None) e.fail("needs an \"icon\" or a \"shape\"");
    return l;
}

// Checks the keys of \"sprites\", patterns included, which is why \"#\" is allowed. Slashes may
// group names, but \"..\" is refused anywhere in them.
bool sprite(const std::string& s) {
    return !s.empty() && s.size() <= 100 && s.find("..") == std::string::npos && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.' || c == '#' || c == '/';
    });
}

// "#" in a pattern stands for one digit or more.
bool matches(const std::string& pattern, const std::string& name) {
    // Both indexes move together except at \"#\", which takes the whole run of digits: \"tile_#\"
    // matches \"tile_7\" and \"tile_12\", but not \"tile_\" or \"tile_12b\". The name must be used
    // up at the end, so a mere prefix is no match.
    size_t p = 0, n = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '#') {
            const size_t start = n;
            while (n < name.size() && std::isdigit(static_cast<unsigned char>(name[n]))) ++n;
            if (n == start) return false;
            ++p;
        } else {
            if (n >= name.size() || name[n] != pattern[p]) return false;
            ++p, ++n;
        }
    }
    return n == name.size();
}

// Exactly seven characters and the terminator fill the buffer. Alpha is left out, as SVG takes it
// from the separate opacity attributes.
std::string hex(Rgba c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Alpha as a share of one: 128 gives \"0.502\".
std::string opacity(Rgba c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3f", c.a / 255.0);
    return buf;
}

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

}  // namespace

// The palette is built first because each look resolves its colour names while it is read;
// afterwards the looks hold plain values and the palette is dropped. Palette entries must be hex
// themselves, so one name cannot refer to another.
SpriteBook SpriteBook::load(DataFiles& files) {
    DataReader root("sprites.json", files.load("sprites.json"));
    onlyKeys(root, {"colours", "sprites"});
    Palette palette;
    if (root.has("colours")) {
        DataReader cs = root.at("colours");
        if (!cs.raw().is_object()) cs.fail("must be an object of named colours");
        for (auto& [name, v] : cs.raw().items()) {
            const DataReader c = cs.at(name);
            auto rgba = hexColour(c.text());
            if (!rgba) c.fail("a colour is #rrggbb or #rrggbbaa");
            palette[name] = *rgba;
        }
    }
    SpriteBook b;
    DataReader list = root.at("sprites");
    if (!list.raw().is_object()) list.fail("must be an object of sprite names");
    for (auto& [name, v] : list.raw().items()) {
        const DataReader e = list.at(name);
        if (!sprite(name)) e.fail("\"" + name + "\" is not a sprite name");
        SpriteLook look = lookIn(e, palette);
        if (name.find('#') != std::string::npos) b.patterns_.emplace_back(name, std::move(look));
        else b.exact_.emplace(name, std::move(look));
    }
    return b;
}

// An exact name beats every pattern, and among patterns the first stored one that matches wins.
// The pointer leads into the book, so it is good only as long as the book is neither moved nor
// destroyed.
const SpriteLook* SpriteBook::find(const std::string& sprite) const {
    if (sprite.empty()) return nullptr;
    if (auto it = exact_.find(sprite); it != exact_.end()) return &it->second;
    for (const auto& [pattern, look] : patterns_)
        if (matches(pattern, sprite)) return &look;
    return nullptr;
}

// Pairs of icon and sprite name, one for each look with an icon, so an icon used by several
// sprites comes up several times. For patterns the second part is the pattern itself.
std::vector<std::pair<std::string, std::string>> SpriteBook::icons() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, look] : exact_)
        if (!look.icon.empty()) out.emplace_back(look.icon, name);
    for (const auto& [name, look] : patterns_)
        if (!look.icon.empty()) out.emplace_back(look.icon, name);
    return out;
}

// The game's own variable comes first, and its value \"none\" turns icons off by giving an empty
// path. Otherwise the user's cache directory is used, from XDG_CACHE_HOME or else .cache under
// HOME; with neither set the path is empty as well. Variables set to nothing count as unset.
std::filesystem::path IconSet::folder() {
    if (const char* own = std::getenv("GRAVENMOOR_ICONS"); own && *own)
        return std::string(own) == "none" ? std::filesystem::path() : std::filesystem::path(own);
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) cache = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) cache = std::filesystem::path(home) / ".cache";
    else return {};
    return cache / "gravenmoor" / "icons" / "node_modules" / "@iconify-json" / "game-icons";
}

std::shared_ptr<const IconSet> IconSet::shared() {
    // Read once: the set is several megabytes of JSON and never changes while the game runs.
    static std::filesystem::path readFrom;
    static std::shared_ptr<const IconSet> set;
    static bool tried = false;
    const std::filesystem::path dir = folder();
    // A failed attempt is remembered like a good one, so a null answer costs no further disk
    // access. Only a change of folder leads to a new read.
    if (tried && dir == readFrom) return set;
    tried = true;
    readFrom = dir;
    set.reset();
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_regular_file(dir / "icons.json", ec)) return set;
    try {
        set = read(dir / "icons.json");
    } catch (const std::exception&) {
        set.reset();   // a damaged cache: the placeholders it is
    }
    return set;
}

// Throws when the file cannot be read or holds no \"icons\" object; single entries that are
// malformed are skipped instead.
std::shared_ptr<const IconSet> IconSet::read(const std::filesystem::path& iconsJson) {
    std::ifstream in(iconsJson, std::ios::binary);
    if (!in) throw std::runtime_error(iconsJson.string() + ": cannot be read");
    std::string text;
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which the clamp turns into an empty text; that then fails to
    // parse and is reported as no icon set.
    text.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw std::runtime_error(iconsJson.string() + ": cannot be read");
    // Several megabytes read by every window: parsed in place, without a document of
    // nlohmann's, which took half of a short window run.
    rapidjson::Document j;
    // Parsing in place overwrites `text`, and the document's strings point into it. So `text` must
    // stay alive and unchanged as long as `j` is used, and whatever the set keeps is copied into
    // strings of its own.
    j.ParseInsitu(text.data());
    const auto member = [](const rapidjson::Value& o, const char* k) -> const rapidjson::Value* {
        auto it = o.FindMember(k);
        return it == o.MemberEnd() ? nullptr : &it->value;
    };
    const rapidjson::Value* icons = j.HasParseError() || !j.IsObject() ? nullptr : member(j, "icons");
    if (!icons || !icons->IsObject()) throw std::runtime_error(iconsJson.string() + ": not an icon set");
    auto set = std::make_shared<IconSet>();
    auto dim = [&](const rapidjson::Value& o, const char* k, float dflt) {
        const rapidjson::Value* v = member(o, k);
        return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : dflt;
    };
    // An icon's box falls back in two steps: its own member, then the set's, then 0, 0, 16, 16.
    const float w = dim(j, "width", 16), h = dim(j, "height", 16);
    const float left = dim(j, "left", 0), top = dim(j, "top", 0);
    set->icons_.reserve(icons->MemberCount());
    for (auto& [name, v] : icons->GetObject()) {
        const rapidjson::Value* body = v.IsObject() ? member(v, "body") : nullptr;
        if (!body || !body->IsString()) continue;
        Icon icon;
        icon.body.assign(body->GetString(), body->GetStringLength());
        icon.left = dim(v, "left", left);
        icon.top = dim(v, "top", top);
        icon.width = dim(v, "width", w);
        icon.height = dim(v, "height", h);
        set->icons_.emplace(std::string(name.GetString(), name.GetStringLength()), std::move(icon));
    }
    // Aliases come after the icons because each copies its parent's entry, body and box. emplace
    // leaves an existing name alone, so an alias cannot replace a real icon.
    if (const rapidjson::Value* aliases = member(j, "aliases"); aliases && aliases->IsObject())
        for (auto& [name, v] : aliases->GetObject()) {
            const rapidjson::Value* parent = v.IsObject() ? member(v, "parent") : nullptr;
            if (!parent || !parent->IsString()) continue;
            if (auto it = set->icons_.find(std::string(parent->GetString(), parent->GetStringLength())); it != set->icons_.end())
                set->icons_.emplace(std::string(name.GetString(), name.GetStringLength()), Icon(it->second));
        }
    return set;
}

const IconSet::Icon* IconSet::find(const std::string& name) const {
    auto it = icons_.find(name);
    return it == icons_.end() ? nullptr : &it->second;
}

// The viewBox equals the pixel size, so every number below is in pixels of the final texture. The
// shape is written first and the icon after it, which puts the icon on top. With a null icon only
// the shape is drawn.
std::string svgOf(const SpriteLook& look, const IconSet::Icon* icon, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">";
    if (look.shape != Shape::None) {
        const float side = std::min(fw, fh);
        // The edge is 6% of the shorter side but at least one pixel: 3.6 for a picture of 100 by
        // 60.
        const float stroke = look.edge ? std::max(1.0f, side * 0.06f) : 0;
        std::string fill = "none";
        if (look.filled && look.top == look.bottom) {
            // The text closes the fill attribute's quote itself and leaves the opacity's open, for
            // the quote that `paint` appends.
            fill = hex(look.top) + "\" fill-opacity=\"" + opacity(look.top);
        } else if (look.filled) {
            s += "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"><stop offset=\"0\" stop-color=\"" +
                 hex(look.top) + "\" stop-opacity=\"" + opacity(look.top) + "\"/><stop offset=\"1\" stop-color=\"" +
                 hex(look.bottom) + "\" stop-opacity=\"" + opacity(look.bottom) + "\"/></linearGradient></defs>";
            fill = "url(#g)";
        }
        std::string paint = " fill=\"" + fill + "\"";
        if (look.edge)
            paint += " stroke=\"" + hex(*look.edge) + "\" stroke-opacity=\"" + opacity(*look.edge) + "\" stroke-width=\"" +
                     num(stroke) + "\"";
        // SVG centres a stroke on its outline, so the shape is drawn in by half the stroke to keep
        // the edge within the picture. At 100 by 60 with stroke 3.6 a circle gets radius 30 - 1.8
        // = 28.2.
        const float in = stroke / 2;
        if (look.shape == Shape::Circle) {
            s += "<circle cx=\"" + num(fw / 2) + "\" cy=\"" + num(fh / 2) + "\" r=\"" + num(side / 2 - in) + "\"" + paint + "/>";
        } else {
            const float rx = look.shape == Shape::Round ? side * 0.16f : 0;
            s += "<rect x=\"" + num(in) + "\" y=\"" + num(in) + "\" width=\"" + num(fw - 2 * in) + "\" height=\"" +
                 num(fh - 2 * in) + "\" rx=\"" + num(rx) + "\"" + paint + "/>";
        }
    }
    if (icon) {
        const float side = std::min(fw, fh) * look.scale;
        // Scales by the icon's longer side and centres the result. A 512 by 512 icon at scale 0.75
        // in a 128 by 64 picture has side 48 and k 0.09375, and stands at x 40, y 8. Subtracting
        // left and top times k brings a box that does not start at 0 to the same place.
        const float k = side / std::max(icon->width, icon->height);
        const float x = (fw - icon->width * k) / 2 - icon->left * k, y = (fh - icon->height * k) / 2 - icon->top * k;
        std::string body = icon->body;
        // The set paints in the current colour: the look's ink.
        const std::string ink = hex(look.ink);
        // 12 is the length of \"currentColor\". The search resumes after the inserted ink, so
        // replaced text is not scanned again.
        for (size_t at = body.find("currentColor"); at != std::string::npos; at = body.find("currentColor", at + ink.size()))
            body.replace(at, 12, ink);
        // The factor k is written with six decimals, not by num: two decimals would make 0.09375
        // into 0.09 and shrink a 48 pixel icon to about 46.
        s += "<g transform=\"translate(" + num(x) + " " + num(y) + ") scale(" + std::to_string(k) + ")\" fill=\"" + ink +
             "\" fill-opacity=\"" + opacity(look.ink) + "\">" + body + "</g>";
    }
    return s + "</svg>";
}

SpriteArt::SpriteArt(SDL_Renderer* r, SpriteBook book, std::shared_ptr<const IconSet> icons)
    : r_(r), book_(std::move(book)), icons_(std::move(icons)) {}

// Destroying a renderer frees its textures too, so this object has to go before the renderer does.
SpriteArt::~SpriteArt() {
    for (auto& [k, t] : textures_)
        if (t.tex) SDL_DestroyTexture(t.tex);
}

// Every failure returns a Tex without a texture, which draw caches and answers with false. bytes_
// grows only when a texture was really made, matching what trim takes off.
SpriteArt::Tex SpriteArt::make(const SpriteLook& look, int w, int h) {
    Tex t;
    const IconSet::Icon* icon = icons_ && !look.icon.empty() ? icons_->find(look.icon) : nullptr;
    // Without its icon a look is left to the placeholder, which names the sprite: a hero's
    // tile without its icon would not tell it from another of its grade.
    if (!icon && !look.icon.empty()) return t;
    const std::string svg = svgOf(look, icon, w, h);
    // The stream reads straight from `svg` without a copy, so the string must live until the
    // stream is closed. The loader does not close it, hence the explicit close on both outcomes.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return t;
    // Fixes the layout to 32-bit ARGB, so that the alpha test below can read the top byte of each
    // pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) return t;
    // Opaque pictures are copied, not blended: software drawing pays for every blended pixel.
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    t.tex = SDL_CreateTextureFromSurface(r_, s);
    t.opaque = opaque;
    if (t.tex) bytes_ += static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    SDL_FreeSurface(s);
    return t;
}

// False tells the caller that nothing was drawn and it may draw something else. `fill` is the
// share of the width shown, counted from the picture's left.
bool SpriteArt::draw(const std::string& sprite, const SDL_Rect& dst, float fill, SDL_Color tint, bool mirrored) {
    if (dst.w <= 0 || dst.h <= 0 || dst.w > 8192 || dst.h > 8192 || sprite.empty()) return false;
    key_.clear();
    char buf[16];
    // The key is size and name, as in \"64x32|name\": each size is rasterised on its own, so
    // pictures are never stretched. Tint, fill and mirroring stay out of it, being applied at each
    // draw to the same texture.
    key_.append(buf, std::to_chars(buf, buf + sizeof buf, dst.w).ptr);
    key_ += 'x';
    key_.append(buf, std::to_chars(buf, buf + sizeof buf, dst.h).ptr);
    key_ += '|';
    key_ += sprite;
    auto it = textures_.find(key_);
    if (it == textures_.end()) {
        // Looked up once a size: a sprite without a look is kept as nothing to draw.
        const SpriteLook* look = book_.find(sprite);
        it = textures_.emplace(key_, look ? make(*look, dst.w, dst.h) : Tex{}).first;
    }
    Tex& t = it->second;
    t.used = tick_;
    if (!t.tex) return false;
    // A translucent tint needs blending even when the picture itself is opaque.
    const bool blend = !t.opaque || tint.a != 255;
    SDL_SetTextureBlendMode(t.tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t.tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t.tex, tint.a);
    // Rounded to whole pixels: width 200 at fill 0.333 gives 66.6 and shows 67. Source and target
    // are cut alike, so a bar is cropped and not squeezed.
    const int shown = std::clamp(static_cast<int>(static_cast<float>(dst.w) * fill + 0.5f), 0, dst.w);
    // An empty bar counts as drawn; false would bring up the caller's substitute.
    if (shown <= 0) return true;
    const SDL_Rect src{0, 0, shown, dst.h};
    const SDL_Rect to{dst.x, dst.y, shown, dst.h};
    if (mirrored) SDL_RenderCopyEx(r_, t.tex, &src, &to, 0, nullptr, SDL_FLIP_HORIZONTAL);
    else SDL_RenderCopy(r_, t.tex, &src, &to);
    return true;
}

void SpriteArt::trim() {
    ++tick_;
    const bool over = bytes_ > kBytes;
    if (tick_ % kTrimEvery != 0 && !over) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The tick has already moved on, so a texture drawn since the last call has idle 1. Over
        // the limit everything else goes at once, while those in current use stay even if they
        // alone exceed it.
        const uint64_t idle = tick_ - it->second.used;
        if (idle > kKeepTicks || (over && idle > 1)) {
            if (it->second.tex) {
                int w = 0, h = 0;
                SDL_QueryTexture(it->second.tex, nullptr, nullptr, &w, &h);
                // Takes off the same width * height * 4 that make added; the min keeps the
                // unsigned total from wrapping below zero.
                bytes_ -= std::min(bytes_, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
                SDL_DestroyTexture(it->second.tex);
            }
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace gm::window

#pragma once
// The window's pictures. data/sprites.json gives every sprite name the scene shows a look: an
// icon of the game icon set (an SVG body) in a colour, on a drawn shape (a gradient, a
// badge, a frame), or the shape alone. Looks are drawn as SVG at the size shown and kept
// per (sprite, size). Without the icon set (or with GRAVENMOOR_ICONS=none) only the looks
// that are shapes alone are drawn; the others fall back to the painter's placeholder.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/datafiles.h"

namespace gm::window {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

enum class Shape { None, Rect, Round, Circle };

struct SpriteLook {
    std::string icon;                  // name in the icon set; empty: the shape alone
    Rgba ink;                          // the icon's colour
    Shape shape = Shape::None;
    Rgba top, bottom;                  // the shape's fill, top to bottom (alike: flat)
    bool filled = false;               // false: the shape is only its edge
    std::optional<Rgba> edge;          // an outline in this colour
    float scale = 0.8f;                // the icon's side as a share of the picture's smaller side
};

class SpriteBook {
public:
    // Reads `sprites.json` from the scene data; throws DataError naming the entry.
    static SpriteBook load(DataFiles& files);

    // The look of a sprite: its own entry, else a pattern it matches ("#" stands for a
    // number; patterns are tried in name order); null when nothing maps it.
    const SpriteLook* find(const std::string& sprite) const;
    // Every icon an entry names, and the entry naming it.
    std::vector<std::pair<std::string, std::string>> icons() const;

private:
    std::unordered_map<std::string, SpriteLook> exact_;
    std::vector<std::pair<std::string, SpriteLook>> patterns_;
};

// The icon set's SVG bodies (icons.json of @iconify-json/game-icons).
class IconSet {
public:
    // Where the set is looked for: GRAVENMOOR_ICONS (a folder holding icons.json), else the
    // package in the cache scripts/setup.sh installs into. Empty when GRAVENMOOR_ICONS=none.
    static std::filesystem::path folder();
    // The set at folder(), read once a process; null when absent or unreadable.
    static std::shared_ptr<const IconSet> shared();
    // Reads icons.json; throws std::runtime_error naming the file when it is malformed.
    static std::shared_ptr<const IconSet> read(const std::filesystem::path& iconsJson);

    struct Icon {
        std::string body;   // SVG elements
        float left = 0, top = 0, width = 512, height = 512;
    };
    const Icon* find(const std::string& name) const;
    size_t size() const { return icons_.size(); }

private:
    std::unordered_map<std::string, Icon> icons_;
};

// The SVG document of a look at a pixel size (the icon left out when `icon` is null).
std::string svgOf(const SpriteLook& look, const IconSet::Icon* icon, int w, int h);

// Looks drawn as textures, kept per (sprite, size) while used.
class SpriteArt {
public:
    SpriteArt(SDL_Renderer* r, SpriteBook book, std::shared_ptr<const IconSet> icons);
    ~SpriteArt();
    SpriteArt(const SpriteArt&) = delete;
    SpriteArt& operator=(const SpriteArt&) = delete;

    // Draws the sprite into `dst`, its left `fill` share (a bar), tinted by `tint`; false
    // when the sprite has no look to draw here (the caller draws a placeholder).
    bool draw(const std::string& sprite, const SDL_Rect& dst, float fill, SDL_Color tint, bool mirrored = false);
    // The sprite is an icon with no shape of its own (a chest, a coin), not a face.
    bool bareIcon(const std::string& sprite) const {
        const SpriteLook* l = book_.find(sprite);
        return l && l->shape == Shape::None && !l->icon.empty();
    }
    // Forgets textures not drawn for a while.
    void trim();

private:
    struct Tex {
        SDL_Texture* tex = nullptr;   // null: nothing to draw
        bool opaque = false;
        uint64_t used = 0;
    };
    Tex make(const SpriteLook& look, int w, int h);

    SDL_Renderer* r_;
    SpriteBook book_;
    std::shared_ptr<const IconSet> icons_;
    std::unordered_map<std::string, Tex> textures_;
    std::string key_;   // scratch for cache keys
    uint64_t tick_ = 0;
    size_t bytes_ = 0;
};

}  // namespace gm::window

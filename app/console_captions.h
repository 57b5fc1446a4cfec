#pragma once
// Captions of the terminal front end (data/captions.json): what a player reads where a
// phone shows a picture. A control whose face is a picture gets a caption by its object
// path; a list row that may hold nothing gets one for its empty state; an object whose
// being shown is the message (an "on" mark) gets a line; a picture a player must tell
// apart (a resource icon, a hero, a claimed marker) gets one by its sprite. Shop controls
// are named after the goods of shops.json, hero pictures after data/heroes.json and
// artifact pictures after gear.json, so that nothing is written twice.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/datafiles.h"

namespace gm {

class Engine;

class Captions {
public:
    static constexpr const char* kFile = "captions.json";

    // Reads and checks the captions and the data they name; throws DataError naming the
    // file and the entry.
    static Captions load(DataFiles& files);
    // The captions of the Main scene, in the language of the game's local record. Files read
    // before, in the same versions, are not read again.
    static Captions forMainScene(Engine& engine);

    // The language number the captions are shown in (0 English, 3 Turkish); English
    // when not set or when a caption has no text in the language.
    std::function<int()> language;

    // Shown before what the control's own labels and pictures say; empty when none.
    std::string control(const std::string& path) const;
    // Shown when the control says nothing else (an empty list row).
    std::string empty(const std::string& path) const;
    // A control left off the screen while it shows nothing (the empty rows of a list).
    bool unlistedWhenEmpty(const std::string& path) const;
    // Shown as a line while the object at `path` is shown. `mayMark(name)` is a quick
    // test on the object's name that spares building paths of every object.
    bool mayMark(const std::string& name) const;
    std::string mark(const std::string& path) const;
    // The caption of a picture; empty when it needs none.
    std::string picture(const std::string& sprite) const;

    // A battle unit's line: its name, level, health and skill bars as drawn; and the
    // heading of a side (0 the player's, 1 the enemies).
    std::string unit(const std::string& name, const std::string& level, const std::string& health,
                     const std::string& skill) const;
    std::string side(int side) const;

    // The path patterns, for checks against the scene.
    std::vector<std::string> patterns() const;

    // A pattern matches a path segment for segment; "#" in it stands for a number, and
    // a pattern starting "*/" matches the end of a path.
    static bool matches(const std::string& pattern, const std::string& path);

    struct Text {
        std::string en, tr;
    };

private:
    struct Entry {
        std::string pattern;
        Text text;
    };
    std::string say(const Text& t) const;
    // The caption of the first entry matching `path`, in the current language, its
    // number places filled.
    std::string first(const std::vector<Entry>& list, const std::vector<size_t>& order, const std::string& path) const;

    // Entries in file order, with an index by the shape of their last segment (runs of
    // digits and "#" as one "#"), so that a path is matched against a few of them.
    // What a lookup made of a path or sprite. The screen is read at every frame of a
    // script's expect and asks of every object shown, most of them without a caption: a
    // path is matched once, and its text made again only in another language.
    struct Found {
        bool hit = false;
        int lang = -1;
        std::string text;
    };
    // Lookups of a session: paths of the objects shown, a few thousand; dropped whole past
    // a bound, should rows come and go under ever new names.
    template <class V>
    struct Memo {
        static constexpr size_t kBound = 50'000;
        std::unordered_map<std::string, V> known;
        std::pair<V*, bool> at(const std::string& key) {
            if (known.size() >= kBound) known.clear();
            auto [it, fresh] = known.try_emplace(key);
            return {&it->second, fresh};
        }
    };
    struct List {
        std::vector<Entry> entries;
        std::map<std::string, std::vector<size_t>> byShape;
        // The first characters of the shapes ('#' for a number): most names start with
        // none of them and are answered without a lookup.
        std::array<bool, 256> starts{};
        void add(Entry e);
    };
    std::string find(const List& list, Memo<Found>& found, const std::string& path) const;
    // The caption of a hit, made for the current language when it last was for another.
    std::string textOf(Found& f, const std::function<std::string()>& make) const;

    // What the files say: never changed once read, and shared by the captions read from the
    // same versions of the files.
    struct Tables {
        List controls, empty, unlisted, marks;
        Text unit, unitnolevel, sides[2];
        std::vector<Entry> pictureRules;
        std::map<std::string, Text> pictures;
    };
    static std::shared_ptr<const Tables> none();   // for captions read from no file
    std::shared_ptr<const Tables> t_ = none();
    mutable Memo<Found> controlsFound_, emptyFound_, marksFound_, pictured_;
    mutable Memo<bool> marksShaped_;   // by object name: some mark has its last segment's shape
    mutable Memo<bool> unlistedPaths_;
};

}  // namespace gm

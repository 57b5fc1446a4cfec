#pragma once
// Pages and dialogs, as both front ends show them (data/layout.json, "pages" and "dialogs").
// A page covers the screen below the hub's tab row (or the whole screen when it stands
// outside the hub); a dialog stands centred over a dimmed page. The last one shown is on
// top: what lies beneath it waits (its controls cannot be used) until it closes, save the
// tab row over a page that keeps it.
#include <memory>
#include <string>
#include <vector>

#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm {

struct PageEntry {
    std::string path;         // from the scene root
    bool dialog = false;
    std::string look;         // pages: "list", "grid", "card", "battlefield"
    bool tabs = false;        // the hub's tab row stays usable over it
    std::vector<std::string> with;   // panels elsewhere that come and go with it, shown in it
    std::string title;        // a label elsewhere whose text heads it (empty: its own)
};

struct PageModel {
    std::vector<PageEntry> entries;
    std::vector<std::string> tabs;   // the hub's tab controls, in the order they stand

    static constexpr const char* kFile = "layout.json";
    // Reads the pages, dialogs and tabs of layout.json; throws DataError naming the entry.
    static PageModel load(DataFiles& files);
    // Reads them from the file's root object (the window reads the rest of it).
    static PageModel read(const DataReader& root);
    // Paths that name no object of a built scene, each with the key it stands under.
    std::vector<std::string> missing(const Scene& scene) const;
};

class PageStack {
public:
    explicit PageStack(const PageModel& model) : model_(&model) {}

    struct Shown {
        Object* object = nullptr;
        const PageEntry* entry = nullptr;
        std::vector<Object*> parts;   // its `with` panels shown now
    };
    // Looks at the scene: the pages and dialogs shown now, bottom first. One shown since
    // the last look goes on top (several at once in scene order).
    const std::vector<Shown>& update(const Scene& scene);
    const std::vector<Shown>& shown() const { return shown_; }
    const Shown* top() const { return shown_.empty() ? nullptr : &shown_.back(); }
    // The index of the topmost page in shown() (what covers the screen), -1 when none.
    int coverIndex() const;

    // The page or dialog that keeps `o` out of reach now, null when none.
    const Object* coveredBy(const Object& o) const;
    // `o` is a page or dialog root, or lies in one (the innermost); null when neither.
    const Shown* holderOf(const Object& o) const;
    // `o` is (in) one of the tab controls.
    bool inTab(const Object& o) const;
    const PageModel& model() const { return *model_; }

private:
    // An object known while it lives. Looked at every frame: the scene's objects live on
    // this thread, so one not expired is alive while it is read and no count is taken.
    struct Held {
        std::weak_ptr<Object> weak;
        Object* raw = nullptr;
        Object* get() const { return raw && !weak.expired() ? raw : nullptr; }
    };
    struct Seen {
        Held object;
        const PageEntry* entry = nullptr;
    };
    const PageModel* model_;
    std::vector<Seen> order_;             // shown, bottom first
    std::vector<Shown> shown_;
    std::vector<Held> resolved_;          // entries' objects, found once
    std::vector<Held> tabObjects_;
    const Scene* scene_ = nullptr;
    const Object* root_ = nullptr;
};

}  // namespace gm

#pragma once
// The window's authored layout, data/layout.json, read and checked at start: rectangles
// and text sizes of named objects, the hub's tab menu, the names of back controls, and
// the pages and dialogs with the look each page is laid out in (app/pages.h).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/pages.h"
#include "platform/datafiles.h"
#include "platform/scene.h"

namespace gm::window {

// The portrait canvas the scene is laid out on.
constexpr float kCanvasW = 1080, kCanvasH = 1920;

struct Authored {
    std::string path;       // from the scene root
    Rect rect;              // relative to the parent's box; w = h = 0: laid out by the flow
    float size = 0;         // text size in canvas units; 0: the default
    // Pictures that go with a label (a skill's icon with its text): the first is drawn at
    // its left, the others, which show the same, are left out.
    std::vector<std::string> beside;
    // Drawn on a panel of its own that takes the touches on it (a guide's speech over the
    // hub); what passes the panel's bottom scrolls inside it. Its size is that of the texts in it.
    bool panel = false;
};

class LayoutData {
public:
    // Reads `layout.json` from the scene data; throws DataError naming the entry.
    static LayoutData load(DataFiles& files);

    float textSize = 40;                  // labels, captions and fields without their own
    std::vector<Authored> objects;
    std::vector<std::string> tabs;        // paths, in the order they stand along the bottom
    std::vector<std::string> backNames;   // object names of back controls (Escape)
    PageModel pages;                      // pages and dialogs (tabs: the same as `tabs`)
    std::string hub;                      // the panel laid out as the hub (its features as tiles)
    // Passing messages kept out of every page's layout and drawn over all, one under the
    // other from `messageRect` on, each on a panel of that size, while shown.
    std::vector<std::string> messages;
    Rect messageRect{40, 150, 1000, 110};

    // Gives the authored objects of a freshly built scene their rectangles; throws
    // DataError when a path names no object.
    void apply(Scene& scene);

    // Text size of an object's labels (the authored one, else that of the panel holding it,
    // else the default).
    float sizeOf(const Object& o) const;
    // It is drawn on a panel of its own (see Authored::panel).
    bool panelOf(const Object& o) const;
    // The pictures authored beside a label (see Authored::beside), while they exist.
    std::vector<Object*> besideOf(const Object& o) const;
    // Index of the object in `tabs`, -1 when it is not a tab.
    int tabIndex(const Object& o) const;
    // The objects named in `messages`, while they exist.
    std::vector<Object*> messageObjects() const;

private:
    struct Mark {
        std::weak_ptr<const Object> object;
        float size = 0;
        int tab = -1;
        std::vector<std::weak_ptr<Object>> beside;
        bool panel = false;
    };
    std::unordered_map<const Object*, Mark> marks_;
    std::vector<std::weak_ptr<const Object>> sizedPanels_;   // panels whose size their texts take
    std::vector<std::weak_ptr<Object>> messages_;
};

}  // namespace gm::window

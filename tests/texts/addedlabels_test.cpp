// The labels the binding file adds ("+"): each once in its place, beside the labels that
// share its path, its missing parents hidden, bound in the translation.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../core/hubworld.h"
#include "platform/widgets.h"
#include "texts/build_texts.h"
#include "texts/translation.h"

namespace gm {
namespace {

using test::HubWorld;

// How many children of `o` bear `name`; made ones only, so that counting makes nothing.
size_t named(const Object& o, std::string_view name) {
    size_t n = 0;
    for (const auto& c : o.madeChildren()) n += c->name() == name;
    return n;
}

TEST(AddedLabels, StandOnceInTheirPlacesAndAreBound) {
    HubWorld w;
    const translation& t = w.comp<translation>("texts");
    size_t added = 0, shared = 0;
    for (const textbinding& b : *readbindings(w.engine.data())) {
        const Object* panel = b.panel.empty() || b.panel == "/" ? &w.engine.scene().root() : w.find(b.panel);
        if (!panel) continue;
        const auto& held = b.list == "stray" ? t.irrgaular : t.texts[static_cast<size_t>(std::stoi(b.list) - 1)];
        for (const textbinding::label& l : b.labels) {
            if (!l.add) continue;
            const bool rooted = l.path[0] == '/';
            const Object* cur = rooted ? &w.engine.scene().root() : panel;
            const std::string_view path = rooted ? std::string_view(l.path).substr(1) : std::string_view(l.path);
            bool reached = true;
            for (size_t from = 0; reached && from <= path.size();) {
                const size_t slash = std::min(path.find('/', from), path.size());
                const std::string_view part = path.substr(from, slash - from);
                if (cur->childrenWaiting() && named(*cur, part) == 0) {
                    reached = false;   // in rows not made yet: bound as they are made
                    break;
                }
                EXPECT_EQ(named(*cur, part), 1u) << l.path << " at " << part;
                cur = cur->child(part);
                ASSERT_NE(cur, nullptr) << l.path;
                from = slash + 1;
            }
            if (!reached) continue;
            ++added;
            shared += cur->parent() != panel && cur->parent()->madeChildren().size() > 1;
            const Label* label = cur->get<Label>();
            ASSERT_NE(label, nullptr) << l.path;
            const size_t at = static_cast<size_t>(l.index);
            EXPECT_TRUE(at < held.size() && held[at].get() == label) << "list " << b.list << " " << l.path;
        }
    }
    // The shipped file adds labels, several under parents they share.
    EXPECT_GT(added, 100u);
    EXPECT_GT(shared, 10u);
    // The parents added for them are hidden: they hold texts of views this scene does not open.
    const Object* views = w.find("strayviews");
    ASSERT_NE(views, nullptr);
    EXPECT_FALSE(views->activeSelf());
}

}  // namespace
}  // namespace gm

/*
 * Prints the hub's object tree and the pages a PageStack reports to standard output, for reading
 * by eye; neither test compares the result with an expected one.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "app/testworld.h"
#include "platform/widgets.h"
#include "../../consolehub.h"
namespace gm {
// Recurses down to maxd inclusive. The n= count is printed even where the recursion stops, so it
// tells how many children were left out.
static void dump(const Object& o, int depth, int maxd) {
    std::string k;
    if (o.get<Button>()) k += " B";
    if (o.get<InputField>()) k += " I";
    if (o.get<Label>()) k += " L";
    if (o.get<Image>()) k += " Img";
    if (o.get<ScrollView>()) k += " S";
    std::cout << std::string(depth * 2, ' ') << o.name() << (o.activeSelf() ? "" : " (off)") << k << (o.overrideSorting ? " OVR" + std::to_string(o.sortingOrder) : "") << (o.blocking() ? " BLK" : "") << (o.covering() ? " COV" : "") << " n=" << o.children().size() << "\n";
    if (depth < maxd) for (auto& c : o.children()) dump(*c, depth + 1, maxd);
}
TEST(ZZDump, Tree) {
    TestWorld w;
    test::toHub(w);
    // Depth counts from the root at 0: the default 3 prints four levels, DEPTH=0 the root alone.
    dump(w.scene().root(), 0, getenv("DEPTH") ? atoi(getenv("DEPTH")) : 3);
}
}
#include "app/pages.h"
namespace gm {
TEST(ZZDump, Stack) {
    TestWorld w;
    test::toHub(w);
    DataFiles& f = w.engine().data();
    PageModel m = PageModel::load(f);
    PageStack st(m);
    for (auto& s : st.update(w.scene())) std::cout << "SHOWN " << s.object->path() << "\n";
    w.tap("mainob/summon/enter");
    w.advanceSeconds(1);
    for (auto& s : st.update(w.scene())) std::cout << "SHOWN " << s.object->path() << "\n";
}
}

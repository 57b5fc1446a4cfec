#include "app/window/layout.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/console_screen.h"
#include "app/testworld.h"
#include "consolehub.h"

namespace gm::window {
namespace {

// Texts as 20 units a character and 50 a line, so that sizes are easy to reckon.
void sizer(const std::string& rich, float, float maxW, float& w, float& h) {
    const std::string t = visibleText(rich);
    w = 20.0f * static_cast<float>(t.size());
    h = 50;
    if (maxW > 0 && w > maxW) {
        h = 50 * std::ceil(w / maxW);
        w = maxW;
    }
}

struct Fixture {
    LayoutData data;
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<Layout> layout;
    explicit Fixture(std::function<void(Scene&)> build) {
        TestWorldOptions o;
        o.scene = std::move(build);
        world = std::make_unique<TestWorld>(o);
        layout = std::make_unique<Layout>(data, sizer);
    }
    Frame frame() { return layout->compute(world->scene()); }
    Box box(const std::string& path) {
        Frame f = frame();
        const Placed* p = f.find(world->scene().find(path));
        EXPECT_NE(p, nullptr) << path;
        return p ? p->box : Box{};
    }
};

Object& button(Object& parent, const std::string& name, const std::string& caption) {
    Object& b = parent.addChild(name);
    b.add<Button>();
    b.addChild("text").add<Label>(caption);
    return b;
}

TEST(WindowLayout, ChildrenFlowInRowsInScenOrder) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        button(p, "a", "AAAAAAAA");            // 160 + 48 wide
        button(p, "b", "B");                   // 200 (the least)
        p.addChild("hidden").setActive(false);
        p.addChild("empty");                   // nothing to show: no room
        button(p, "c", std::string(30, 'C'));  // 648: to the next row
        p.addChild("note").add<Label>("hello");
    });
    const Box a = f.box("panel/a"), b = f.box("panel/b"), c = f.box("panel/c"), note = f.box("panel/note");
    EXPECT_EQ(a.x, 16);
    EXPECT_EQ(a.y, 16);
    EXPECT_EQ(a.w, 208);
    EXPECT_EQ(a.h, 96);
    EXPECT_EQ(b.x, a.x + a.w + 16);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(c.x, 16 + 0 * b.x);
    EXPECT_EQ(c.y, a.y + 96 + 16);
    EXPECT_EQ(note.y, c.y);   // 648 + 16 + 100 still fits the row
    EXPECT_EQ(note.w, 100);
    EXPECT_EQ(f.frame().find(f.world->scene().find("panel/hidden")), nullptr);
    EXPECT_EQ(f.frame().find(f.world->scene().find("panel/empty")), nullptr);
}

TEST(WindowLayout, AControlInsideAControlStandsInItsParentsBoxBelowTheCaption) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        Object& tile = button(p, "tile", "Ana");
        button(tile, "mark", "Mark for break");   // 280 + 48 wide
        button(p, "next", "N");
    });
    const Frame fr = f.frame();
    const Placed* tile = fr.find(f.world->scene().find("panel/tile"));
    const Placed* mark = fr.find(f.world->scene().find("panel/tile/mark"));
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(tile->text, "Ana");   // the inner control speaks for itself
    EXPECT_EQ(mark->look, Look::Button);
    // Inside the tile, which grew to hold it; the caption keeps the top part.
    EXPECT_GE(mark->box.x, tile->box.x);
    EXPECT_LE(mark->box.x + mark->box.w, tile->box.x + tile->box.w);
    EXPECT_GE(mark->box.y, tile->box.y + tile->textH);
    EXPECT_LE(mark->box.y + mark->box.h, tile->box.y + tile->box.h);
    EXPECT_GE(tile->box.w, 328 + 32);
    // A pointer at either control's middle reaches that control.
    EXPECT_EQ(fr.controlAt(mark->box.cx(), mark->box.cy())->object, mark->object);
    EXPECT_EQ(fr.controlAt(tile->box.cx(), tile->box.cy())->object, tile->object);
    // What follows flows after the grown tile.
    const Box next = f.box("panel/next");
    EXPECT_GE(next.x, tile->box.x + tile->box.w);
}

TEST(WindowLayout, GroupsTakeARowAndAuthoredRectanglesStandInTheirParent) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        button(p, "first", "x");
        Object& g = p.addChild("group");
        g.add<Image>("frame");
        button(g, "one", "1");
        button(g, "two", "2");
        button(p, "after", "y");
        Object& fixed = p.addChild("fixed");
        fixed.rect = {100, 1500, 400, 200};
        button(fixed, "inner", "z").rect = {10, 20, 300, 100};
        Object& single = p.addChild("wrap");   // a group around one control flows inline
        button(single, "only", "w");
    });
    const Box first = f.box("panel/first"), group = f.box("panel/group"), one = f.box("panel/group/one");
    EXPECT_EQ(group.y, first.y + first.h + 16);
    EXPECT_EQ(group.x, 16);
    EXPECT_EQ(group.w, 1080 - 32);
    EXPECT_EQ(one.y, group.y + 16);
    EXPECT_EQ(one.x, group.x + 16);
    EXPECT_GE(group.y + group.h, one.y + one.h);
    EXPECT_EQ(f.box("panel/after").y, group.y + group.h + 16);
    EXPECT_EQ(f.box("panel/after").x, 16);
    EXPECT_EQ(f.box("panel/wrap/only").y, f.box("panel/after").y);   // beside "after"
    const Box inner = f.box("panel/fixed/inner");
    EXPECT_EQ(inner.x, 110);
    EXPECT_EQ(inner.y, 1520);
    EXPECT_EQ(inner.w, 300);
}

TEST(WindowLayout, PanelsFillTheCanvasAndTheLaterDrawsOverADimmedOne) {
    Fixture f([](Scene& s) {
        Object& under = s.create("under");
        button(under, "go", "go");
        Object& over = s.create("over");
        over.sortingOrder = 5;
        button(over, "ok", "ok");
        s.create("nothing");   // no content: neither drawn nor dimming
        Object& low = s.create("low");
        low.sortingOrder = -1;
        low.addChild("t").add<Label>("below");
    });
    Frame fr = f.frame();
    std::vector<std::string> order;
    for (auto& p : fr.items)
        order.push_back((p.look == Look::Backdrop ? "backdrop:" : "") + p.object->path());
    EXPECT_EQ(order, (std::vector<std::string>{"low/t", "backdrop:under", "under/go", "backdrop:over", "over/ok"}));
    // Both controls stand at the panel's top left; the pointer reaches the one drawn last.
    EXPECT_EQ(fr.controlAt(30, 30)->object->path(), "over/ok");
}

TEST(WindowLayout, ATallPanelScrollsAndItsTabsStayAlongTheBottom) {
    LayoutData d;
    d.tabs = {"hub/tabs/heroes", "hub/tabs/shop"};
    TestWorldOptions o;
    o.scene = [](Scene& s) {
        Object& hub = s.create("hub");
        for (int i = 0; i < 30; ++i) button(hub, "b" + std::to_string(i), std::string(40, 'x'));   // a row each
        Object& tabs = hub.addChild("tabs");
        button(tabs, "heroes", "HEROES");
        button(tabs, "shop", "Shop");
    };
    TestWorld w(o);
    d.apply(w.scene());
    Layout layout(d, sizer);
    Frame fr = layout.compute(w.scene());
    const Placed* heroes = fr.find(w.scene().find("hub/tabs/heroes"));
    const Placed* shop = fr.find(w.scene().find("hub/tabs/shop"));
    ASSERT_TRUE(heroes && shop);
    EXPECT_EQ(heroes->box.y + heroes->box.h, 1920 - 16);
    EXPECT_LT(heroes->box.x, shop->box.x);
    EXPECT_EQ(heroes->box.w, shop->box.w);
    ASSERT_EQ(fr.scrolls.size(), 1u);
    const Scrollable s = fr.scrolls[0];
    EXPECT_EQ(s.box.h, 1920 - 150 - 16);
    EXPECT_GT(s.content, 30 * 96.0f);
    const float y29 = fr.find(w.scene().find("hub/b29"))->box.y;

    layout.scroll(s, 1e6);   // as far as it goes
    Frame end = layout.compute(w.scene());
    const Placed* last = end.find(w.scene().find("hub/b29"));
    EXPECT_FLOAT_EQ(last->box.y, y29 - (s.content - s.box.h));
    EXPECT_EQ(end.find(w.scene().find("hub/tabs/heroes"))->box.y, heroes->box.y);   // the tabs stay
    // Rows scrolled out are clipped: the pointer over b0's old place reaches another row.
    ASSERT_NE(end.controlAt(30, 30), nullptr);
    EXPECT_NE(end.controlAt(30, 30)->object->name(), "b0");
    layout.scroll(end.scrolls[0], -1e6);
    EXPECT_EQ(layout.compute(w.scene()).find(w.scene().find("hub/b0"))->box.y, 16);
}

TEST(WindowLayout, AScrollViewClipsItsContentByItsPosition) {
    Ref<ScrollView> view;
    Fixture f([&](Scene& s) {
        Object& p = s.create("panel");
        Object& list = p.addChild("list");
        view = list.add<ScrollView>();
        Object& rows = list.addChild("rows");
        view->content = ObjRef(rows);
        for (int i = 0; i < 20; ++i) button(rows, "r" + std::to_string(i), std::string(40, 'r'));
    });
    Frame fr = f.frame();
    ASSERT_EQ(fr.scrolls.size(), 1u);
    EXPECT_EQ(fr.scrolls[0].box.h, 640);
    const Placed* r0 = fr.find(f.world->scene().find("panel/list/rows/r0"));
    const Placed* r19 = fr.find(f.world->scene().find("panel/list/rows/r19"));
    EXPECT_FALSE(r0->box.intersect(r0->clip).empty());
    EXPECT_TRUE(r19->box.intersect(r19->clip).empty());   // below the view
    // Revealing a row scrolls the model's position so that it shows.
    EXPECT_TRUE(f.layout->reveal(fr, *f.world->scene().find("panel/list/rows/r19")));
    EXPECT_LT(view->position, 1);
    Frame after = f.frame();
    const Placed* shown = after.find(f.world->scene().find("panel/list/rows/r19"));
    EXPECT_FALSE(shown->box.intersect(shown->clip).empty());
    view->position = 0;   // the bottom
    EXPECT_LT(f.box("panel/list/rows/r0").y, fr.scrolls[0].box.y);
}

TEST(WindowLayout, TheModelsMoveAndScaleTheDrawingNotTheFlow) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        Object& a = button(p, "a", "a");
        a.position = {50, 20, 0};   // right and up
        a.scale = {2, 0.5f, 1};
        button(p, "b", "b");
        Object& m = p.addChild("light_fairy_form2");
        m.add<Renderer>().skinned = true;
        // Small in the scene's world, as the guild war's stands hold them.
        m.scale = {0.12f, 0.12f, 0.12f};
        m.rotation.y = 180;
    });
    const Box a = f.box("panel/a"), b = f.box("panel/b");
    EXPECT_EQ(a.w, 400);
    EXPECT_EQ(a.h, 48);
    EXPECT_EQ(a.x, 16 - 100 + 50);
    EXPECT_EQ(a.y, 16 + 24 - 20);
    EXPECT_EQ(b.x, 16 + 200 + 16);   // where it would be anyway
    Frame fr = f.frame();
    const Placed* m = fr.find(f.world->scene().find("panel/light_fairy_form2"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->look, Look::Model);
    EXPECT_EQ(m->text, "Light Fairy");
    // A model fills its place whatever its size in the scene.
    EXPECT_EQ(m->box.w, 200);
    EXPECT_EQ(m->box.h, 280);
}

TEST(WindowLayout, GreyedControlsStillTakeTheirPlace) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        button(p, "off", "off").get<Button>()->interactable = false;
        Object& field = p.addChild("field");
        field.add<InputField>().password = true;
        field.addChild("hint").add<Label>("Password");
    });
    Frame fr = f.frame();
    const Placed* off = fr.find(f.world->scene().find("panel/off"));
    const Placed* field = fr.find(f.world->scene().find("panel/field"));
    ASSERT_TRUE(off && field);
    EXPECT_FALSE(off->usable);
    EXPECT_TRUE(field->usable);
    EXPECT_EQ(field->look, Look::Input);
    EXPECT_EQ(field->text, "Password");
    EXPECT_EQ(fr.controlAt(off->box.cx(), off->box.cy()), off);   // it catches the finger, does nothing
}

// The shipped layout names objects that the Main scene has.
// Widgets of derived classes, next to components that are no widget: the layout tells
// them by what they are, as Object::get does, whatever their exact class.
struct TitleLabel : Label {
    using Label::Label;
};
struct BigButton : Button {};
struct Marker : Comp<Marker> {};

TEST(WindowLayout, WidgetsOfDerivedClassesAreDrawnAsTheirKind) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        Object& b = p.addChild("go");
        b.add<Marker>();
        b.add<BigButton>();
        b.addChild("text").add<TitleLabel>("GO");
        Object& l = p.addChild("note");
        l.add<Marker>();
        l.add<TitleLabel>("first");
        l.add<Label>("second");   // the first label is the one shown
        p.addChild("mark").add<Marker>();
    });
    const Frame fr = f.frame();
    Scene& s = f.world->scene();
    const Placed* b = fr.find(s.find("panel/go"));
    const Placed* l = fr.find(s.find("panel/note"));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(b->look, Look::Button);
    EXPECT_EQ(b->button, s.find("panel/go")->get<Button>());
    EXPECT_EQ(b->text, "GO");
    EXPECT_EQ(l->look, Look::Label);
    EXPECT_EQ(l->text, "first");
    EXPECT_EQ(fr.find(s.find("panel/mark")), nullptr);   // nothing to show
}

TEST(WindowLayout, AnAuthoredPictureStandsAtItsLabelsLeftAndItsRepeatsAreLeftOut) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        Object& texts = p.addChild("texts");
        texts.addChild("heading").add<Label>("SKILLS");
        texts.addChild("1").add<Label>("Deal damage");
        texts.addChild("2").add<Label>("Heal");
        Object& icons = p.addChild("icons");
        for (const char* n : {"0", "1", "2", "3"}) icons.addChild(n).add<Image>(std::string("skill") + n);
    });
    f.data.objects.push_back({"panel/texts/1", {}, 0, {"panel/icons/0", "panel/icons/2"}});
    f.data.objects.push_back({"panel/texts/2", {}, 0, {"panel/icons/1", "panel/icons/3"}});
    f.data.apply(f.world->scene());
    const Frame fr = f.frame();
    Scene& s = f.world->scene();
    for (auto [text, icon] : {std::pair{"panel/texts/1", "panel/icons/0"}, std::pair{"panel/texts/2", "panel/icons/1"}}) {
        const Placed* t = fr.find(s.find(text));
        const Placed* i = fr.find(s.find(icon));
        ASSERT_NE(t, nullptr) << text;
        ASSERT_NE(i, nullptr) << icon;
        EXPECT_LT(i->box.x + i->box.w, t->box.x) << text;   // at its left, on its row
        EXPECT_LT(t->box.y, i->box.y + i->box.h) << text;
        EXPECT_GT(t->box.y + t->box.h, i->box.y) << text;
    }
    EXPECT_GT(fr.find(s.find("panel/texts/2"))->box.y, fr.find(s.find("panel/texts/1"))->box.y);
    EXPECT_EQ(fr.find(s.find("panel/icons/2")), nullptr);
    EXPECT_EQ(fr.find(s.find("panel/icons/3")), nullptr);
}

// A count drawn with what it counts (a reward, a power) and a step with its mark: the
// picture before the text, never over it.
TEST(WindowLayout, APictureThatGoesWithATextStandsAtItsLeft) {
    Fixture f([](Scene& s) {
        Object& p = s.create("panel");
        p.addChild("need").add<Label>("Clear stage 5");
        Object& reward = p.addChild("reward");
        reward.add<Image>("icon-gold");
        reward.add<Label>("10000");
        button(p, "claim", "Claim");
        Object& step = p.addChild("step");
        step.add<Image>("marker");
        step.addChild("label").add<Label>("Summon a Common book");
        step.addChild("done").setActive(false);
    });
    const Frame fr = f.frame();
    Scene& s = f.world->scene();
    auto placed = [&](const char* path, Look look) -> Box {
        for (const Placed& p : fr.items)
            if (p.object == s.find(path) && p.look == look) return p.box;
        ADD_FAILURE() << path;
        return {};
    };
    for (auto [pic, text] : {std::pair{"panel/reward", "panel/reward"}, std::pair{"panel/step", "panel/step/label"}}) {
        const Box i = placed(pic, Look::Image), t = placed(text, Look::Label);
        EXPECT_LE(i.x + i.w, t.x) << pic;   // at its left, on its row
        EXPECT_LT(t.y, i.y + i.h) << pic;
        EXPECT_GT(t.y + t.h, i.y) << pic;
        EXPECT_EQ(i.w, i.h) << pic;
        EXPECT_GE(t.w, 20.0f * static_cast<float>(Layout::caption(*s.find(text)).size())) << pic;   // room for the whole text
    }
    // The count flows with the row and leaves room for what follows it.
    EXPECT_EQ(placed("panel/reward", Look::Label).y, placed("panel/need", Look::Label).y);
    EXPECT_GE(placed("panel/claim", Look::Button).x,
              placed("panel/reward", Look::Label).x + placed("panel/reward", Look::Label).w);
}

// A priced item shows what it gives and what pays for it as pictures beside their texts,
// inside its control and in order; one too long for its box keeps its caption, with its
// icon at the caption's left.
TEST(WindowLayout, APricedItemShowsItsPicturesInsideItsControl) {
    for (bool narrow : {false, true}) {
        Fixture f([narrow](Scene& s) {
            Object& p = s.create("panel");
            Object& item = p.addChild("item");
            item.add<Button>();
            if (narrow) item.rect = {0, 0, 300, 100};
            item.addChild("icon").add<Image>("icon-gold");
            item.addChild("amount").add<Label>("x400");
            item.addChild("price").add<Label>("150");
            item.addChild("pays").add<Image>("icon-diamonds");
            item.addChild("text").add<Label>("BUY");
        });
        const Frame fr = f.frame();
        Scene& s = f.world->scene();
        const Placed* control = fr.find(s.find("panel/item"));
        ASSERT_NE(control, nullptr);
        std::vector<const Placed*> parts;
        for (const char* k : {"icon", "amount", "price", "pays", "text"})
            parts.push_back(fr.find(s.find(std::string("panel/item/") + k)));
        if (narrow) {
            SCOPED_TRACE("narrow");
            EXPECT_FALSE(control->text.empty());
            // The goods' icon stays at the caption's left; the rest is in the caption.
            ASSERT_NE(parts[0], nullptr);
            EXPECT_LE(parts[0]->box.x + parts[0]->box.w, control->box.x + control->textX + 12);
            for (size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(parts[i], nullptr) << i;
            continue;
        }
        EXPECT_TRUE(control->text.empty());
        EXPECT_EQ(control->usable, true);
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            const Box b = parts[i]->box;
            EXPECT_FALSE(b.intersect(control->box).empty()) << i;
            EXPECT_GE(b.x, control->box.x) << i;
            EXPECT_LE(b.x + b.w, control->box.x + control->box.w) << i;
            if (i > 0) {   // in order, none over another
                EXPECT_GE(b.x, parts[i - 1]->box.x + parts[i - 1]->box.w) << i;
            }
        }
        EXPECT_EQ(parts[0]->look, Look::Image);
        EXPECT_EQ(parts[3]->look, Look::Image);
        // A tap on a picture still reaches the control.
        EXPECT_EQ(fr.controlAt(parts[3]->box.cx(), parts[3]->box.cy()), control);
    }
}

// On a card page (the settings) a group's one label after its controls is its name and
// stands above them; on a list page it stays where the scene has it.
TEST(WindowLayout, OnACardPageAGroupsTrailingLabelIsItsHeading) {
    for (const char* look : {"card", "list"}) {
        Fixture f([](Scene& s) {
            Object& page = s.create("page");
            page.addChild("back").add<Button>();
            Object& group = page.addChild("bind");
            button(group, "ok", "BIND");
            group.addChild("name").add<Label>("Bind account");
        });
        PageEntry e;
        e.path = "page";
        e.look = look;
        f.data.pages.entries.push_back(e);
        f.data.apply(f.world->scene());
        const Box name = f.box("page/bind/name"), ok = f.box("page/bind/ok");
        if (std::string(look) == "card") EXPECT_LT(name.y + name.h, ok.y + 1) << look;
        else EXPECT_GE(name.y, ok.y) << look;
    }
}

// The Main scene's hub in the window, as a new player first sees it (`guide`: while the
// guide speaks, else past the tutorial).
struct MainHub {
    TestWorld world;
    LayoutData data;
    Captions captions;
    Layout layout;
    explicit MainHub(bool guide = false)
        : data(((guide ? test::toGuide(world) : test::toHub(world)), LayoutData::load(world.engine().data()))),
          captions(Captions::forMainScene(world.engine())),
          layout(data, sizer) {
        data.apply(world.scene());
        layout.setCaptions(&captions);
        world.advanceSeconds(1);
    }
};

// Its first view, above the tab row and unscrolled, holds the profile bar, the wallet,
// the stage with BATTLE and the idle rewards, EXPLORE and every feature's tile (or its lock).
TEST(WindowLayout, TheHubsFirstViewHoldsTheProfileWalletStageAndFeatures) {
    MainHub hub;
    const Frame fr = hub.layout.compute(hub.world.scene());
    const Placed* tab = fr.find(hub.world.find("mainob/openheroes"));
    ASSERT_NE(tab, nullptr);
    for (const char* path : {"mainob/herochoice/idles/profile/name", "mainob/herochoice/idles/profile/lvl",
                             "mainob/herochoice/idles/profile/settings", "mainob/herochoice/idles/wallet/diamonds",
                             "mainob/herochoice/idles/wallet/gold", "mainob/herochoice/idles/stage/battle",
                             "mainob/herochoice/idles/idlerewards", "mainob/herochoice/idles/explore",
                             "mainob/lineup/openlineup", "mainob/newevents/enter", "mainob/guild/locked/name"}) {
        const Placed* p = fr.find(hub.world.find(path));
        ASSERT_NE(p, nullptr) << path;
        EXPECT_GE(p->box.y, 0) << path;
        EXPECT_LE(p->box.y + p->box.h, tab->box.y) << path;
    }
}

// A notice on a control is a badge in the window, the terminal's caption keeps its words;
// a mark that tells the control's state stays in its caption.
TEST(WindowLayout, ANoticeIsABadgeAndAStateMarkStaysInTheCaption) {
    MainHub hub;
    const Frame fr = hub.layout.compute(hub.world.scene());
    Object* events = hub.world.find("mainob/newevents/enter");
    const Placed* e = fr.find(events);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text, "Events");
    EXPECT_GE(e->marks, 1);
    EXPECT_NE(controlCaption(*events, &hub.captions).find("a sign-in reward to claim"), std::string::npos);
    Object* chosen = hub.world.find("mainob/heroinv/heroparent/cell0");
    const Placed* c = fr.find(chosen);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->text.find("chosen"), std::string::npos) << c->text;
    EXPECT_EQ(c->marks, 0);
}

// The guide's dialogue, page after page: on its own panel, clear of the profile bar, its
// texts across the panel and its control in it (scrolled to when the page is long); the
// controls it sends the player to stay in view and answer, what the panel covers does not.
TEST(WindowLayout, TheGuidesDialogueStandsOnItsPanelClearOfTheProfileBarAndWhatItPointsAt) {
    MainHub hub(true);
    Object* tut = hub.world.find("mainob/herochoice/tut");
    ASSERT_TRUE(hub.world.shown("mainob/herochoice/tut"));
    bool scrolled = false;
    for (const char* next : {"page0/next", "page1/next", "page2/next", "finish"}) {
        Frame fr = hub.layout.compute(hub.world.scene());
        const Placed* panel = fr.find(tut);
        ASSERT_NE(panel, nullptr) << next;
        EXPECT_EQ(panel->look, Look::Sheet) << next;
        const Box pb = panel->box;
        for (const char* path : {"mainob/herochoice/idles/profile/shwowpic", "mainob/herochoice/idles/profile/name",
                                 "mainob/herochoice/idles/profile/lvlcap", "mainob/herochoice/idles/profile/lvl",
                                 "mainob/herochoice/idles/profile/exp/text", "mainob/herochoice/idles/profile/showvip",
                                 "mainob/herochoice/idles/profile/card", "mainob/herochoice/idles/profile/settings"}) {
            const Placed* p = fr.find(hub.world.find(path));
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(p->box.intersect(pb).empty()) << path << " under the guide's panel on " << next;
        }
        for (const char* path : {"mainob/herochoice/idles/stage/battle", "mainob/lineup/openlineup", "mainob/openheroes",
                                 "mainob/summon/enter", "mainob/inventory/button"}) {
            const Placed* p = fr.find(hub.world.find(path));
            ASSERT_NE(p, nullptr) << path;
            EXPECT_TRUE(p->box.intersect(pb).empty()) << path << " under the guide's panel on " << next;
            const Placed* at = fr.controlAt(p->box.cx(), p->box.cy());
            EXPECT_TRUE(at && at->object == p->object) << path << " does not answer on " << next;
        }
        EXPECT_EQ(fr.controlAt(pb.x + 4, pb.y + pb.h - 4), nullptr) << "a touch on the panel goes through it";
        int texts = 0;
        for (const Placed& p : fr.items) {
            const Object* o = p.object;
            while (o && o != tut) o = o->parent();
            if (!o || p.look != Look::Label) continue;
            ++texts;
            EXPECT_GE(p.box.x, pb.x) << p.text;
            EXPECT_LE(p.box.x + p.box.w, pb.x + pb.w) << p.text;
            EXPECT_GE(p.box.y, pb.y) << p.text;   // none above it, however far it scrolled
        }
        EXPECT_GT(texts, 0) << next;
        Object* control = hub.world.find("mainob/herochoice/tut/" + std::string(next));
        ASSERT_NE(control, nullptr) << next;
        if (hub.layout.reveal(fr, *control)) {
            scrolled = true;
            fr = hub.layout.compute(hub.world.scene());
        }
        const Placed* c = fr.find(control);
        ASSERT_NE(c, nullptr) << next;
        const Box seen = c->box.intersect(c->clip);
        EXPECT_EQ(seen.w * seen.h, c->box.w * c->box.h) << next << " is cut by its panel";
        EXPECT_TRUE(pb.contains(seen.x, seen.y) && pb.contains(seen.x + seen.w - 1, seen.y + seen.h - 1)) << next;
        const Placed* at = fr.controlAt(seen.cx(), seen.cy());
        EXPECT_TRUE(at && at->object == control) << next;
        hub.world.tap("mainob/herochoice/tut/" + std::string(next));
        hub.world.advanceSeconds(1);
    }
    EXPECT_TRUE(scrolled) << "the long page scrolls inside the panel";
    EXPECT_FALSE(hub.world.shown("mainob/herochoice/tut"));
}

// The hub stands where it stands past the tutorial while the guide speaks beside it, and the
// campaign's tutorial hints lie over no other text or control.
TEST(WindowLayout, TheHubKeepsItsPlaceBesideTheGuideAndItsHintsCoverNothing) {
    MainHub guided(true), past;
    const Frame g = guided.layout.compute(guided.world.scene());
    const Frame h = past.layout.compute(past.world.scene());
    for (const char* path : {"mainob/herochoice/idles/profile/name", "mainob/herochoice/idles/profile/settings",
                             "mainob/herochoice/idles/stage/battle", "mainob/herochoice/idles/stage/auto"}) {
        const Placed* p = g.find(guided.world.find(path));
        const Placed* q = h.find(past.world.find(path));
        ASSERT_TRUE(p && q) << path;
        EXPECT_EQ(p->box.x, q->box.x) << path;
        EXPECT_EQ(p->box.y, q->box.y) << path;
        EXPECT_LE(p->box.x + p->box.w, kCanvasW - 24) << path << " reaches the canvas's edge";
    }
    const char* hints[] = {"mainob/herochoice/idles/stage/tuts1", "mainob/herochoice/idles/tuts"};
    for (const char* h : hints) past.world.find(h)->setActive(true);
    const Frame fr = past.layout.compute(past.world.scene());
    for (const char* h : hints) {
        const Placed* hint = fr.find(past.world.find(h));
        ASSERT_TRUE(hint && hint->look == Look::Label) << h;
        for (const Placed& p : fr.items) {
            if (p.object == hint->object || (p.look != Look::Label && p.look != Look::Button && p.look != Look::Model)) continue;
            // A hero's name stands along the bottom of its model's box.
            const Box text = p.look == Look::Model ? Box{p.box.x, p.box.y + p.box.h - 44, p.box.w, 44} : p.box;
            EXPECT_TRUE(text.intersect(hint->box).empty()) << h << " lies over " << p.object->path() << " \"" << p.text << "\"";
        }
    }
}

// An area scrolling inside another (the guide's panel in the hub, a fund's track in its
// page) moves with it when the outer one scrolls, and a wheel over it reaches it.
TEST(WindowLayout, AnAreaScrollingInsideAnotherMovesWithIt) {
    struct Case {
        bool guide;
        const char* tap;     // what opens the outer area's content
        const char* outer;   // the area that scrolls
    };
    for (const Case& c : {Case{true, "mainob/herochoice/tut/page0/next", "mainob"},
                          Case{false, "mainob/funds/enter", "mainob/funds/screen"}}) {
        SCOPED_TRACE(c.outer);
        MainHub hub(c.guide);
        hub.world.tap(c.tap);
        hub.world.advanceSeconds(1);
        auto areaOf = [](const Frame& f, const Object* o) -> const Scrollable* {
            for (const Scrollable& s : f.scrolls)
                if (s.object == o) return &s;
            return nullptr;
        };
        // Each inner area stands where what it scrolls is drawn.
        auto check = [&](const Frame& f, float shift) {
            int inner = 0;
            for (const Scrollable& s : f.scrolls) {
                if (s.parent < 0) continue;
                const Placed* p = f.find(s.object);
                ASSERT_NE(p, nullptr) << s.object->path();
                EXPECT_EQ(s.box.y, p->box.y) << s.object->path() << " after " << shift;
                ++inner;
            }
            EXPECT_GT(inner, 0);
        };
        Frame fr = hub.layout.compute(hub.world.scene());
        const Scrollable* outer = areaOf(fr, hub.world.find(c.outer));
        ASSERT_NE(outer, nullptr);
        ASSERT_GT(outer->content, outer->box.h + 100) << "it does not scroll";
        check(fr, 0);
        hub.layout.scroll(*outer, 100);
        fr = hub.layout.compute(hub.world.scene());
        check(fr, 100);
        for (const Scrollable& s : fr.scrolls) {
            if (s.parent < 0) continue;
            const Box& b = s.box;
            const Box& o = fr.scrolls[static_cast<size_t>(s.parent)].box;
            const float y = std::max(b.y, o.y) + 4;
            if (y < std::min(b.y + b.h, o.y + o.h)) {
                EXPECT_EQ(fr.scrollAt(b.x + 4, y), &s) << s.object->path();
            }
        }
    }
}

// A message that belongs to no page (the hero screen's, the account's) is drawn over the
// page or the dialog that is open, once, on its panel, which takes no touch.
TEST(WindowLayout, APassingMessageStandsOverTheOpenPageAndDialog) {
    MainHub hub;
    struct Case {
        const char* opens;
        const char* message;
    };
    for (const Case& c : {Case{"mainob/openheroes", "mainob/mainhero/error"},
                          Case{"mainob/herochoice/idles/profile/rename", "mainob/herochoice/error"}}) {
        hub.world.tap(c.opens);
        hub.world.advanceSeconds(0.1);
        Object* m = hub.world.find(c.message);
        ASSERT_NE(m, nullptr) << c.message;
        m->setActive(true);
        m->child("text")->get<Label>()->setText("Not enough gold");
        const Frame fr = hub.layout.compute(hub.world.scene());
        size_t cover = fr.items.size(), sheet = fr.items.size();
        int texts = 0;
        for (size_t i = 0; i < fr.items.size(); ++i) {
            const Placed& p = fr.items[i];
            if (p.catches && p.object != m) cover = i;
            if (p.object == m && p.look == Look::Sheet) sheet = i;
            if (p.object == m->child("text") && p.look == Look::Label) {
                ++texts;
                EXPECT_GT(i, sheet) << c.message;
                EXPECT_TRUE(fr.items[sheet].box.contains(p.box.x, p.box.y)) << c.message;
            }
        }
        ASSERT_LT(cover, fr.items.size()) << c.opens << " is not open";
        ASSERT_LT(sheet, fr.items.size()) << c.message;
        EXPECT_GT(sheet, cover) << c.message << " is beneath what " << c.opens << " opened";
        EXPECT_FALSE(fr.items[sheet].catches);
        EXPECT_EQ(texts, 1) << c.message;
        m->setActive(false);
        hub.world.tap(std::string(c.opens) == "mainob/openheroes" ? "mainob/mainhero/heroob/close" : "mainob/herochoice/namechange/close");
        hub.world.advanceSeconds(0.1);
    }
}

TEST(WindowLayoutData, TheShippedLayoutFitsTheMainScene) {
    TestWorld w;
    LayoutData d = LayoutData::load(w.engine().data());
    EXPECT_NO_THROW(d.apply(w.scene()));
    EXPECT_GT(w.scene().find("start/play")->rect.w, 0);
    EXPECT_EQ(d.tabIndex(*w.scene().find("mainob/openheroes")), 0);
    EXPECT_EQ(d.sizeOf(*w.scene().find("start/title")), 128);
    EXPECT_EQ(d.sizeOf(*w.scene().find("start/login")), d.textSize);
    // The guide's panel: its texts take its size while it shows.
    w.scene().find("mainob/herochoice/tut")->setActive(true);
    EXPECT_TRUE(d.panelOf(*w.scene().find("mainob/herochoice/tut")));
    EXPECT_FALSE(d.panelOf(*w.scene().find("mainob/herochoice/idles")));
    EXPECT_EQ(d.sizeOf(*w.scene().find("mainob/herochoice/tut/page1/line3")), d.sizeOf(*w.scene().find("mainob/herochoice/tut")));
    EXPECT_LT(d.sizeOf(*w.scene().find("mainob/herochoice/tut/page1/line3")), d.textSize);
}

struct BadLayout {
    const char* name;
    const char* json;
    const char* message;
};
// Named by its case: gtest would otherwise print every byte of it at each start.
void PrintTo(const BadLayout& b, std::ostream* os) { *os << b.name; }

class WindowLayoutBad : public ::testing::TestWithParam<BadLayout> {};

TEST_P(WindowLayoutBad, IsRefusedNamingTheEntry) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("gm-layout-" + std::string(GetParam().name));
    fs::create_directories(dir);
    std::ofstream(dir / "layout.json") << GetParam().json;
    DataFiles files(dir);
    std::string message;
    try {
        LayoutData d = LayoutData::load(files);
        TestWorldOptions o;
        o.scene = [](Scene& s) { s.create("start").addChild("play"); };
        TestWorld w(o);
        d.apply(w.scene());
    } catch (const DataError& e) {
        message = e.what();
    }
    fs::remove_all(dir);
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WindowLayoutBad,
    ::testing::Values(
        BadLayout{"unknown_key", R"({"object": {}})", "unknown entry \"object\""},
        BadLayout{"short_rect", R"({"objects": {"start/play": {"rect": [1, 2, 3]}}})", "[x, y, width, height]"},
        BadLayout{"off_canvas", R"({"objects": {"start/play": {"rect": [900, 10, 300, 100]}}})", "on the canvas"},
        BadLayout{"empty_rect", R"({"objects": {"start/play": {"rect": [10, 10, 0, 100]}}})", "above 0"},
        BadLayout{"size", R"({"objects": {"start/play": {"size": 2}}})", "text size from 8 to 300"},
        BadLayout{"nothing", R"({"objects": {"start/play": {}}})", "needs a rect, a size"},
        BadLayout{"beside_none", R"({"objects": {"start/play": {"beside": []}}})", "a list of picture paths"},
        BadLayout{"beside_absent", R"({"objects": {"start/play": {"beside": ["start/pic"]}}})",
                  "start/play: beside: start/pic: no such object"},
        BadLayout{"panel_rect", R"({"objects": {"start/play": {"size": 20, "panel": true}}})", "a panel needs its rect"},
        BadLayout{"panel_flag", R"({"objects": {"start/play": {"rect": [1, 2, 3, 4], "panel": 1}}})", "expected true or false"},
        BadLayout{"message_absent", R"({"messages": {"paths": ["start/note"]}})", "messages: start/note: no such object"},
        BadLayout{"message_none", R"({"messages": {"paths": []}})", "a list of object paths"},
        BadLayout{"message_rect", R"({"messages": {"rect": [0, 0, 2000, 10], "paths": ["start/play"]}})", "on the canvas"},
        BadLayout{"bad_path", R"({"objects": {"start//play": {"size": 20}}})", "is not an object path"},
        BadLayout{"absent", R"({"objects": {"start/plya": {"size": 20}}})", "start/plya: no such object"},
        BadLayout{"absent_tab", R"({"tabs": ["hub/shop"]})", "tabs: hub/shop: no such object"},
        BadLayout{"back_path", R"({"back": ["a/b"]})", "an object name"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gm::window

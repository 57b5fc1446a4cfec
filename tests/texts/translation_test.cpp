/*
 * Checks how a choice of language reaches the local save, the record under "lang/" and the labels
 * on screen. The first tests go through the start menu of a StartWorld; the Switcher tests load a
 * HubWorld, change the language on its translation, show or hide panels and read labels by path.
 * Language 0 is English, 3 Turkish, and 5 stands for a number without texts. An ordinary list is
 * rewritten only while its panel is shown, so these tests show the panel and advance the engine
 * before they read a new text.
 */
#include "texts/translation.h"

#include <gtest/gtest.h>

#include "core/ygettconstant.h"
#include "../core/hubworld.h"
#include "../core/startworld.h"
#include "platform/widgets.h"

namespace gm {
namespace {

using test::StartWorld;

TEST(Language, FirstStartMenuStoresTheChoiceAndRecordsIt) {
    StartWorld w;
    w.open();
    ASSERT_TRUE(w.shown("start/language"));
    w.tap("start/language/turkish");
    w.run(0.2);
    EXPECT_FALSE(w.shown("start/language"));
    EXPECT_EQ(w.stored().into[7], 3);
    EXPECT_EQ(w.get("lang/" + w.uid()).toInt(), 3);
    // Numbered texts follow at once.
    EXPECT_EQ(w.acc().yget->gettext(1085), w.comp<ygettconstant>("texts").gettext(1085));
    // The comparison above would also hold if both sides still gave English, so this rules that
    // out.
    EXPECT_NE(w.comp<ygettconstant>("texts").gettext(1085), "TAP TO START");
}

TEST(Language, SameLanguageWritesNothing) {
    StartWorld w;
    w.open();
    translation& t = w.comp<translation>("texts");
    // Set by hand so that a reset would show: choosing the language already in force must leave
    // the flags true, while the real change below must clear them.
    t.translted.fill(true);
    w.localfile("{}");   // so that a save would show
    t.changelang(0);
    w.run(0.2);
    EXPECT_EQ(w.file(), "{}");
    EXPECT_FALSE(w.get("lang/" + w.uid()).exists());
    EXPECT_TRUE(t.translted[30]);

    // The counter-case: a real change clears the flags, stores 3 and records it, which shows that
    // the checks above are able to fail.
    t.changelang(3);
    w.run(0.2);
    EXPECT_FALSE(t.translted[0]);
    EXPECT_EQ(w.stored().into[7], 3);
    EXPECT_EQ(w.get("lang/" + w.uid()).toInt(), 3);
}

TEST(Language, ChangeBeforeSignInIsStoredButNotRecorded) {
    StartWorld w;
    // The fault has to be in place before open(), so that creating the account fails while the
    // world opens.
    w.accountsStore->injectFault("createAccount", {DbFault::Kind::Fail});
    w.open();
    w.tap("start/language/turkish");
    w.run(0.2);
    EXPECT_EQ(w.stored().into[7], 3);
    // Counts the children of "lang" as a whole, because without an account there is no id to look
    // under.
    EXPECT_EQ(w.get("lang").childCount(), 0u);
}

}  // namespace
}  // namespace gm

namespace gm {
namespace {

using test::HubWorld;

// text() also reads labels on hidden panels, which the tests use to see that a text was not
// rewritten yet. showpanel() sets only the named object active or not, not its parents.
class Switch : public HubWorld {
public:
    translation& t() { return comp<translation>("texts"); }
    data1& local() { return comp<data1>("local"); }
    std::string text(const std::string& path) { return comp<Label>(path).text(); }
    void showpanel(const std::string& path, bool on = true) { find(path)->setActive(on); }
};

TEST(Switcher, EnglishStartWritesNothingAndSetsEveryFlag) {
    Switch w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    // Texts the table would write, changed in the scene: a fill would put them back.
    Label& tab = w.comp<Label>("mainob/shop/screen/tab4/text");
    tab.setText("scene");
    w.comp<Label>("start/title").setText("scene title");
    w.showpanel("mainob/shop/screen");
    // Runs past the first second, in which nothing is written in any language; a shorter run would
    // prove nothing about English.
    w.engine.advanceSeconds(1.5);
    EXPECT_EQ(tab.text(), "scene");
    EXPECT_EQ(w.text("start/title"), "scene title");
    for (bool f : w.t().translted) EXPECT_TRUE(f);
}

TEST(Switcher, TurkishStartLabelsStrayAtOnceAndEachPanelWhenShown) {
    Switch w;
    // Set before load(), so that the world starts in Turkish rather than being switched to it.
    w.local().into[7] = 3;   // as read from the local file
    Label& stray = w.find("start")->addChild("probe").add<Label>("Close");
    w.t().irrgaular.resize(53);
    w.t().irrgaular[3] = stray;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(0.5);
    EXPECT_EQ(stray.text(), "Close") << "the first second writes nothing";
    // Together with the 0.5 above this makes 1.1 seconds, just past the quiet first second.
    w.engine.advanceSeconds(0.6);
    EXPECT_EQ(stray.text(), "Kapat");
    EXPECT_EQ(w.text("mainob/shop/enter/text"), "MAĞAZA") << "the hub shows";
    EXPECT_EQ(w.text("mainob/vip/screen/level1/claim/text"), "Claim") << "not shown yet";
    EXPECT_EQ(w.text("mainob/shop/screen/tab4/text"), "Packs");
    // Two panels shown in one frame are both labelled in the next.
    w.showpanel("mainob/vip/screen");
    w.showpanel("mainob/shop/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.text("mainob/vip/screen/level1/claim/text"), "Talep");
    EXPECT_EQ(w.text("mainob/vip/screen/level10/title"), "VIP 10 avantajları");
    EXPECT_EQ(w.text("mainob/shop/screen/tab4/text"), "Paketler");
    EXPECT_EQ(w.text("mainob/shop/screen/recharge/gems1/title"), "15 altın külçe");
    // The system screens are labelled at once, shown or not.
    EXPECT_EQ(w.text("maintenance/title"), "Bakım");
}

TEST(Switcher, SwitchingBackRelabelsWhenNextShown) {
    Switch w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    // Gets the quiet first second over with, so that a later change shows after a single frame.
    w.engine.advanceSeconds(1.1);
    w.showpanel("mainob/vip/screen");
    w.t().changelang(3);
    w.engine.advanceFrames(1);
    // Only the first 10 characters are compared, since the text goes on after them.
    EXPECT_EQ(w.text("mainob/vip/screen/level1/benefits").substr(0, 10), "-VIP 1 pak");
    EXPECT_EQ(w.text("mainob/shop/screen/tab5/text"), "Recharge") << "the shop is not shown";
    // Hidden before the switch back, so the Turkish text must stay until the panel is shown again.
    w.showpanel("mainob/vip/screen", false);
    w.t().changelang(0);
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.text("mainob/vip/screen/level1/claimed/text"), "Talep Edildi") << "hidden: kept until shown";
    w.showpanel("mainob/vip/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.text("mainob/vip/screen/level1/claimed/text"), "Claimed");
    EXPECT_EQ(w.text("mainob/vip/screen/level1/required"), "Required:   20");
}

TEST(Switcher, OtherLanguageNumberEmptiesOnlyTheEveryLanguageLabels) {
    Switch w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1.1);
    w.t().changelang(5);
    w.showpanel("mainob/shop/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(w.text("mainob/shop/screen/recharge/gems1/title"), "");
    EXPECT_EQ(w.text("mainob/shop/screen/packs/offer5/pack18/title"), "") << "label 322 is every-language too";
    EXPECT_EQ(w.text("mainob/shop/screen/tab4/text"), "Packs");
    // Index 2 is list 3, the shop: its flag is set after the pass even though most of its labels
    // kept their old text.
    EXPECT_TRUE(w.t().translted[2]);
}

// A row made after its panel was labelled (a row made when first needed) shows what the
// list's last fill wrote: English until the panel is shown in Turkish, and in a language
// without texts the last texts, its every-language labels empty.
TEST(Switcher, ALabelBoundAsItsRowIsMadeShowsTheListsLastFill) {
    Switch w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1.1);
    Object& fixtures = w.engine.scene().create("fixtures");
    // Each call makes a new row reading "scene" and binds it to list 3, so the text returned is
    // what the binding wrote.
    auto made = [&](int label) -> std::string {
        Label& l = fixtures.addChild("row").add<Label>("scene");
        w.t().bindmade(3, label, l);
        return l.text();
    };
    const int claim = 8, everylanguage = 322;
    EXPECT_EQ(made(claim), "Claim");
    w.t().changelang(3);
    EXPECT_EQ(made(claim), "Claim") << "the shop is not shown yet";
    w.showpanel("mainob/shop/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(made(claim), "Talep");
    w.showpanel("mainob/shop/screen", false);
    w.t().changelang(5);
    w.showpanel("mainob/shop/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(made(claim), "Talep");
    EXPECT_EQ(made(everylanguage), "");
    w.showpanel("mainob/shop/screen", false);
    w.t().changelang(0);
    w.showpanel("mainob/shop/screen");
    w.engine.advanceFrames(1);
    EXPECT_EQ(made(claim), "Claim");
    // Back in English the label that language 5 had emptied has a text again; its wording does not
    // matter here.
    EXPECT_NE(made(everylanguage), "");
}

// One sample label of every list, on a panel of its own where the scene has none yet.
TEST(Switcher, LanguageChangeRelabelsEveryList) {
    struct Sample {
        int list, label;
        std::string en, tr;
    };
    const Sample samples[] = {
        {1, 1, "Next", "Sonraki"},          {2, 0, "EXPLORE", "KEŞFET"},
        {3, 8, "Claim", "Talep"},           {4, 4, "Claim", "Talep"},
        {5, 0, "SUMMON", "ÇAĞIR"},          {6, 1, "REFRESH", "YENİLE"},
        {7, 12, "RUNE", "ÇALIŞTIR"},        {8, 1, "Weekly", "Haftalık"},
        {9, 4, "AUTO BREAK", "OTOMATİK KESME"}, {10, 0, "Daily Rewards", "Günlük Ödüller"},
        {11, 4, "Summon", "Çağr"},          {12, 15, "TERMS OF SERVICE", "HİZMET ŞARTLARI"},
        {13, 26, "Inventory", "Envanter"},  {14, 0, "PROFILE", "PROFİL"},
        {15, 0, "SETTINGS", "AYARLAR"},     {16, 1, "Fight", "Dövüş"},
        {17, 3, "Mine", "Benim"},           {18, 9, "Connection lost", "Bağlantı koptu"},
        {19, 12, "Story Fund", "Öykü Fonu"}, {20, 4, "Rank 4", "Düzey 4"},
        {22, 6, "AUTO", "OTOMATİK"},        {24, 26, "DUNGEON", "ZİNDAN"},
        {25, 40, "RAID ROOMS", "RAID ODALARI"}, {26, 12, "JOURNEY", "YOLCULUK"},
        {27, 0, "MINES", "MADENLER"},       {28, 0, "TRIAL", "DENEME"},
        {29, 7, "In Duels", "Düellolarda"}, {30, 0, "ONE HERO ARMY", "TEK KAHRAMAN ORDUSU"},
        {31, 5, "Rank 1", "Derece 1"},
    };
    Switch w;
    w.pasttutorial();
    ASSERT_TRUE(w.load());
    w.engine.advanceSeconds(1.1);
    Object& fixtures = w.engine.scene().create("fixtures");
    // Kept in the order of samples, so that probes[i] belongs to samples[i].
    std::vector<Ref<Label>> probes;
    for (const Sample& s : samples) {
        // Lists count from 1 and the arrays from 0: list 31 sits at index 30.
        const size_t at = static_cast<size_t>(s.list - 1);
        Object& panel = fixtures.addChild("panel" + std::to_string(s.list));
        Label& l = panel.addChild("label").add<Label>("scene");
        // Puts the list on this shown panel, so that a change of language reaches the probe in the
        // next frame.
        w.t().parent[at] = panel;
        auto& list = w.t().texts[at];
        // Grows the list only when it is too short, so labels already bound stay; label 40 needs a
        // size of 41.
        if (list.size() <= static_cast<size_t>(s.label)) list.resize(static_cast<size_t>(s.label) + 1);
        list[static_cast<size_t>(s.label)] = l;
        probes.emplace_back(l);
    }
    // Turkish comes first: the world starts in English, where changing to 0 would change nothing.
    for (int language : {3, 0}) {
        w.t().changelang(language);
        w.engine.advanceFrames(1);
        for (size_t i = 0; i < probes.size(); ++i) {
            const Sample& s = samples[i];
            const std::string& want = language == 3 ? s.tr : s.en;
            // Compares only the start, as a label may go on after the sample. Sizes are in bytes
            // on both sides: "ÇAĞIR" is 7 bytes in UTF-8, not 5.
            EXPECT_EQ(probes[i]->text().substr(0, want.size()), want) << "list " << s.list << " label " << s.label;
        }
    }
}

}  // namespace
}  // namespace gm

#pragma once
// The idle campaign: the player's stage counter (1..4199 fought in three difficulties, 4200
// complete), the stage screen with its label, battle control, cleared marker, auto-continue
// and six decorative figures, the enemy team or boss of each stage fought in battle mode 0,
// the stage rewards of a win, the idle board entry and the one-off rewards of reaching hard
// and insane.
#include <string>
#include <vector>

#include "core/notices.h"
#include "battle/battlemode.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class data;
class database;
class herochoice;
class inventory;
class Purchaser;
class ygettconstant;

class idlebattle : public Comp<idlebattle>, public battlemode {
public:
    static constexpr int modenumber = 0;   // its battles' `battletype`
    static constexpr int kLastStage = 4199;
    static constexpr int kComplete = 4200;
    static constexpr int kHard = 1401, kInsane = 2801;

    int stage = 1;            // player key "stage": the next stage to fight

    // Scene data: template ids by band (entry b - 1 for band b) and boss slot.
    std::vector<std::vector<int>> tank, dps, support;
    std::vector<int> bossindexes;   // 28 boss slots

    // --- the stage screen ---
    std::vector<ObjRef> stands;     // six stands of the decorative figures
    Ref<Label> showstage;
    ObjRef battleob, clearedob;
    ObjRef continueob;              // auto-continue is on while it is shown
    ObjRef ban;                     // input blocker between a win and the next stage
    ObjRef screen;                  // what a battle covers: the hub's idle screen
    ObjRef rewards;                 // the win panel's reward holder
    ObjRef rews1, rews2, rews3, rews4;
    ObjRef hardnotice, insanenotice;
    // The secret code's panel stands in the referral screen, not on the hub.
    ObjRef secretpack;
    Ref<Label> secrepakctxt;
    std::string secrettext;         // put before the code
    static constexpr int kSecretStage = 3;
    // Shows the secret code's panel with the player's code.
    void showsecret();
    ObjRef tuts, tuts1;             // tutorial hints of the idle screen

    DbRef reference;                // the database root, taken at creation
    Ref<battlesys> bm;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    Ref<herochoice> heroc;
    Ref<inventory> inv;
    Ref<gm::data> server;
    Ref<Purchaser> purch;
    Ref<ygettconstant> yget;

    // Difficulty and numbering of stage s.
    static bool hard(int s) { return s > 1400 && s <= 2800; }
    static bool insane(int s) { return s > 2800; }
    static int number(int s) { return insane(s) ? s - 2800 : hard(s) ? s - 1400 : s; }
    static int band(int s);          // regular stages: 1..7
    static int form(int s);          // regular enemies' form
    static int bossslot(int s);      // boss stages (multiples of 50)
    static bool bossat(int s) { return s % 50 == 0; }

    // While the first stage is unbeaten the engine leaves the start of a battle's turns to the
    // campaign, so the other modes' entries start none: they ask this first.
    static bool firststage(const Ref<idlebattle>& idle) { return idle && idle->stage == 1; }
    // What those entries say then (scene data).
    std::string firstnote;
    static std::string firststagenote(const Ref<idlebattle>& idle) { return idle ? idle->firstnote : std::string(); }

    // The battle control (also run by auto-continue).
    void battle();
    // Auto-continue, one second after a win.
    void startnext();
    // The decorative figures.
    void updt();
    // The stage label, battle control and cleared marker.
    void refresh();
    // The win of a stage.
    void won();

    // Creation, when the hub first shows after the record load.
    void start() override;

    // Its battles on the battle screen.
    bool hires() const override { return true; }
    bool trialbonus() const override { return true; }
    bool bossstage() const override { return stage % 50 == 0; }
    bool firstbattle() const override { return stage == 1; }
    void won(battlesys&) override;
    void lost(battlesys&) override;

private:
    std::string text(int n) const;
    void save(const std::string& key, double value);
    void missionmark();
    void regular(int s);
    void boss(int s);
    void reward(const ObjRef& row, const std::string& amount);
    void writeboard(int value);
};

}  // namespace gm

#pragma once
// The world raid: rooms of up to three players of any server, one hero each, at
// "worldraid/rooms/<host uid>" (the protocol is coproom's), and the raid battle every
// member's phone runs itself: one boss that comes back stronger for up to 30 phases,
// paid by the phase reached.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "coop/coproom.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class hero;

class worldbattle : public Comp<worldbattle>, public coproom, public battlemode {
public:
    static constexpr int modenumber = 6;   // its battles' `battletype`
    static constexpr int kRows = 3;
    static constexpr int kPhases = 30;
    static const roomrules kRules;

    float chances = 0;        // whole number; player key "raid": free battles left today
    int phasez = 0;           // boss phase of the running raid

    // Per member row, as the listener last saw it; `indexes` -1 when no hero is known.
    std::vector<int> indexes = std::vector<int>(kRows, -1);
    std::vector<int> forms = std::vector<int>(kRows, 0);
    std::vector<int> levels = std::vector<int>(kRows, 0);
    std::vector<int> ranks = std::vector<int>(kRows, 0);
    std::vector<int> voidz = std::vector<int>(kRows, -1);
    std::vector<ObjRef> tempos = std::vector<ObjRef>(kRows);   // the hero preview per row

    // Member rows: the preview's stand, the choose-hero prompt, the change-hero control,
    // rank and level labels, the host's move control and the hero card control.
    ListRows<ObjRef> stands, prompts, changes, moves, cards;
    ListRows<Ref<Label>> showranks, showlevels;

    // Battle: the boss template (an entry of the engine's templates), the reward markers
    // (lava, quartz, magma: the first shown one is paid), the result panel, the phase effect.
    int enemy = -1;
    std::vector<ObjRef> rewzz;
    ObjRef result;
    Ref<Image> rewpic, bg;
    Ref<Label> showham;
    ObjRef phasepar;

    // The host's move controls: rows 0 and 1 (0), or 1 and 2 (1), swap places.
    void switchpol(int i);

    // Battle.
    void battle() override;
    void sumboss();
    void pidfvrs();
    void won(bool bossfell);

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    int bossphase() const override { return phasez; }
    void won(battlesys& bm) override;
    void lost(battlesys& bm) override { won(bm); }

protected:
    const roomrules& rules() const override { return kRules; }
    Component& self() const override { return const_cast<worldbattle&>(*this); }
    float& freechances() override { return chances; }
    const char* chancekey() const override { return "raid"; }
    pickfn picker(int slot) const override;
    void clearrows() override;
    void fillrow(size_t row, const Snapshot& member, bool own) override;
    void emptyrow(size_t row) override;
    void resetheroes() override;
    void hostcontrols(bool host) override;
    std::function<bool(Json& room)> goresets() const override;

private:
    void removetempo(size_t row);
    void cleartempos();
    // What each preview shows: hero kind and model, so that it is rebuilt only on a change.
    std::vector<int> tempokind_ = std::vector<int>(kRows, -1), tempomodel_ = std::vector<int>(kRows, -1);
};

}  // namespace gm

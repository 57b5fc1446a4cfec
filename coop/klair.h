#pragma once
// The lair: rooms of up to five players of any server, two heroes each, at
// "lair/rooms/<host uid>" (the protocol is coproom's); the ten-wave lair battle every
// member's phone runs itself; the host's roll of the shared void-artifact drop at
// "lair/rewards/<host uid>" and the dice show that reveals it; the ancient-stone label of
// the lair shop.
#include <string>
#include <vector>

#include "battle/battlemode.h"
#include "coop/coproom.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class voidz;

class klair : public Comp<klair>, public coproom, public battlemode {
public:
    static constexpr int modenumber = 21;   // its battles' `battletype`
    static constexpr int kRows = 5;
    static constexpr int kTiles = 2 * kRows;
    static const roomrules kRules;

    float klairchance = 0;    // whole number: free lair entries left today
    int phasez = 0;           // wave of the running lair battle; 11 after a full clear
    int savedtarget = 0;      // the own tile (0 or 1) the next pick fills

    // Per hero tile (tile = 2 x row + hero slot), as the listener last saw it.
    std::vector<int> indexes = std::vector<int>(kTiles, -1);
    std::vector<int> forms = std::vector<int>(kTiles, 0);
    std::vector<int> levels = std::vector<int>(kTiles, 0);
    std::vector<int> artifacts = std::vector<int>(kTiles, -1);
    ListRows<Ref<Image>> pics;             // the tiles' portraits
    ListRows<ObjRef> adds;                 // the tiles' add-hero marks
    ListRows<Ref<Label>> tilelevels;
    std::string empty;                     // the portrait of a tile without a hero

    // The start as fixed by the battle: member ids and names per row.
    std::vector<std::string> storestore = std::vector<std::string>(kRows);
    std::vector<std::string> namename = std::vector<std::string>(kRows);
    int enemy = -1;                        // the lair enemy's template id
    // The drop chance in percent by the number of members shown, 0..5.
    std::vector<int> rates{5, 11, 17, 23, 30, 36};

    // The dice show.
    int diceindex = 0, savedindex = 0;
    std::vector<int> dicevalues;
    int shownct = 0;                       // members of the start the show counts
    ObjRef rewmenu, delay;                 // the reward panel, the waiting cover
    // The reward panel's member rows, made when the panel is first shown or a drop is shown
    // (won()): the lists below are filled as they are made.
    ObjRef rewrows;
    std::vector<ObjRef> bigob, dices, wins;
    std::vector<Ref<Label>> names, rewsam, dicesam;
    std::vector<Ref<Image>> profpics;
    ObjRef card;                           // the artifact card
    Ref<Image> rewpic, bg;
    Ref<Label> showham;
    ObjRef star;
    Ref<Animation> rewani;
    Ref<AudioSource> showaud, artifactdropaud, givenaud;

    Ref<Label> showancstones;              // the lair shop's stone label
    Ref<gm::voidz> voidz;

    // The two hero tiles of row `row`: tapping tile t calls settarget(t), then dfrs(row).
    void settarget(int t);
    void dfrs(int row);

    // Battle, drop and show.
    void battle() override;
    void sumboss();
    void go() override;
    int getct() const;
    int getrate() const;
    void won();
    void gotothat();
    void showdice();
    void endz();
    // Shop.
    void openshop();

    // Its battles on the battle screen.
    wave refill(battlesys& bm) override;
    int bossphase() const override { return phasez; }
    void won(battlesys&) override { won(); }
    void lost(battlesys&) override { won(); }

protected:
    const roomrules& rules() const override { return kRules; }
    Component& self() const override { return const_cast<klair&>(*this); }
    float& freechances() override { return klairchance; }
    const char* chancekey() const override { return "klairchance"; }
    pickfn picker(int slot) const override;
    void clearrows() override;
    void fillrow(size_t row, const Snapshot& member, bool own) override;
    void emptyrow(size_t row) override;
    void resetheroes() override;
    std::function<bool(Json& room)> goresets() const override;

private:
    void emptytile(size_t tile);
    void placeheroes();
    void roll();
    void reveal(const Snapshot& drop);
    std::string portrait(int kind, int form) const;
    int dropread_ = 0;                     // the drop read the show waits for
    std::string startroom_;                // the room of the running battle
    std::string paidroll_;                 // the drop this member was last paid for
};

}  // namespace gm

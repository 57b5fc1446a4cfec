#pragma once
// The power of the player's attack lineup: four weighted stats per placed hero, summed in
// 32-bit floats. Form, runes, void artifacts, transcend skills and trial buffs stay out.
// Shown with its change after every recomputation that moves it, and published to the
// power board, the public profile and the hooks that follow it.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "battle/hero.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class awakenstuff;
class battlesys;
class database;
class herochoice;
class heroinv;
class lineup;
class ygettconstant;

class power : public Comp<power> {
public:
    // Power of the heroes that `lineupindex` places from `roster`, with base stats from the
    // hero templates indexed by kind. Positions without a slot, empty slots and kinds
    // without a template add nothing.
    static float lineuppower(std::span<const int> lineupindex, const gm::heroinv& roster,
                             std::span<const Ref<hero>> templates);

    float powerval = 0;       // the attack lineup's power
    float addtion = 0;        // the change the pop-up shows; adds up while it plays

    Ref<Label> showpower;     // "Power: <power>"
    Ref<Label> powertxt;      // the change
    Ref<Image> showf;         // the change icon
    std::vector<std::string> frames;   // icons: 0 gain (or no visible change), 1 loss
    Color one, two;                    // text colours: gain, loss
    Ref<Animation> ani;                // the change pop-up

    std::optional<DbRef> reference;    // the database root, taken at start
    Ref<gm::heroinv> heroinv;
    Ref<gm::lineup> lineup;
    Ref<gm::awakenstuff> awakenstuff;
    Ref<battlesys> bm;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<ygettconstant> yget;

    // Recomputes; on a change shows it and publishes the new power.
    void calcpower();

    // The first computation: shows the power, writes nothing.
    void start() override;

private:
    float compute() const;
    void showchange();
    void sendboard(int value);
    std::string text(int n) const;
};

}  // namespace gm

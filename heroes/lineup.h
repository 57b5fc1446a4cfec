#pragma once
// The attack and defence lineups: nine positions each, holding a roster slot or -1, at
// most six of them filled. The defence lineup can follow the attack lineup (`sync` 0).
// Every change of a position is written at once to the public profile.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class herochoice;
class heroinv;
class power;
class smhero;
class ygettconstant;

class lineup : public Comp<lineup> {
public:
    static constexpr int positions = 9;
    static constexpr int maxheroes = 6;

    int sync = 0;             // 0: the defence lineup follows the attack lineup
    std::vector<int> lineupindex = std::vector<int>(positions, -1);
    std::vector<int> lineupdefense = std::vector<int>(positions, -1);
    int savedindex = -1;      // the roster slot picked for placing; -1 before any pick

    std::vector<Ref<smhero>> sm;      // the nine position cells, cell i for position i
    std::vector<ObjRef> removes;      // each cell's remove control, shown while a hero stands there
    ObjRef syncob;                    // sync switch panel; shown while the defence lineup is drawn
    ObjRef syncon;                    // sync mark: shown while the defence lineup follows
    ObjRef ban;                       // blocker while a picked hero waits for its position
    Ref<Label> showcount;
    std::vector<std::string> bgs;     // grade backgrounds, entry tier - 1; entry 0 also for empty
    std::string empty;                // picture of an empty position
    Ref<AudioSource> equipaud, unequipaud;
    ObjRef error;                     // error pop-up; its child label shows the message

    Ref<gm::heroinv> heroinv;
    Ref<gm::power> power;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<ygettconstant> yget;

    void open();              // shows the attack lineup
    void setz();              // draws the attack lineup
    void opendefense();       // draws the defence lineup
    void rdy(int slot);       // a roster slot was picked for placing
    void equip(int position);
    void unequip(int position);
    void close();             // hides the place markers
    void pofs();              // after the load
    void turnsyncon();
    void turnsyncoff();

private:
    bool editingdefense() const;
    std::vector<int>& edited();
    static int count(const std::vector<int>& l);
    bool holdshero(int slot) const;
    // Sets position `i` of the attack (false) or defence (true) lineup and writes it.
    void setpos(bool defense, int i, int slot);
    void draw(bool defense);
    void setsync(int v);
    std::string text(int n) const;
};

}  // namespace gm

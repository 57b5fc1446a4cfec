#pragma once
// Mercenary hiring: five strong heroes of one grade by the account level; three hires a
// day, one mercenary at a time. The hired one joins the whole-team battles (the engine
// places it) until a won battle of those modes releases it.
#include <string>
#include <vector>

#include "core/notices.h"
#include "core/records.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class battlesys;
class database;
class herochoice;

class hiring : public Comp<hiring> {
public:
    static constexpr int kOffers = 5;

    int hiringchance = 0;     // hires left today
    int choosenone = -1;      // today's mercenary, -1 for none

    Ref<data1> local;
    Ref<herochoice> heroc;
    Ref<battlesys> bm;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    std::vector<Ref<Label>> shownames;         // the offers' names
    std::vector<ObjRef> parents;               // where each offer's model stands
    std::vector<Ref<Label>> showhiringchance;  // each offer's hire button
    Ref<Label> title, help, hiretxt;
    ObjRef error;
    Ref<Image> tenthpic;      // the hired mercenary's portrait
    ObjRef hirez;             // the placeholder while none is hired

    // The offers are built when the component is created (the hub's first show).
    void start() override;
    void hiref(int x);
    // Sets up the hire panel from today's mercenary.
    void saver();
    // Releases the mercenary after a won battle.
    void endhire();
    std::string gettext(int n) const;

    // The first offered hero kind at account level `level`.
    static int base(float level);

private:
    void labels();
    void portrait();
};

}  // namespace gm

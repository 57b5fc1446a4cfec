#pragma once
// The sign-in calendar with its VIP login bonus: two claims a day on one panel. The
// calendar steps through a cycle of 20 rewards, one step per claim, so missed days are not
// lost; the bonus pays by the VIP points of the moment of the claim.
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class inventory;
class Purchaser;
class smallhero;
class ygettconstant;

class signin : public Comp<signin> {
public:
    static constexpr int kDays = 20;
    static constexpr int kVipColumns = 6;

    int claimedz = 0;         // player key "signinclaimed"
    int claimedzvip = 0;      // player key "claimedzvip"
    int index = 0;            // player key "signin": the calendar step to claim next

    Ref<gm::inventory> inv;
    Ref<gm::Purchaser> purch;
    Ref<database> data;
    Ref<ygettconstant> yget;
    Ref<AudioSource> aud;                 // played on both claims

    // Day cells, heroob the claimed mark: made when their list is first shown or looked
    // into, and marked from the first start or claim on; a cell made later takes its mark.
    ListRows<Ref<smallhero>> sm;
    ObjRef parent;                        // their container
    ObjRef claimob, claimedob, notfi, cz;
    ObjRef vipz;                          // the VIP login-bonus section
    ObjRef claimobvip, claimedobvip, notfi2, czvip;
    Ref<Label> showvip;
    std::vector<Ref<Label>> showtxts;     // six amounts of the VIP row
    std::vector<ObjRef> rews;             // the 4th to 6th reward cells of the VIP row

    // Scene data: the calendar's rewards, the energy of every claim and the VIP rows.
    struct reward {
        std::string key;
        int amount = 0;
    };
    struct viprow {
        int from = 0;                     // VIP points from which the row applies
        std::vector<int> amounts;         // by column; 0 where the row pays none
    };
    std::vector<reward> calendar;
    int claimenergy = 0;
    std::vector<std::string> vipcolumns;
    std::vector<viprow> viprows;

    // The VIP level (1..10) of the row paid at `points`; 0 below the first row.
    int viplevel(int points) const;

    void claimf();
    void claimvip();
    void openzz();
    void open();
    void start() override;
    // The cells' builder, once they are made: the marks set so far.
    void drawmade();

private:
    void collect();
    void markcells();
    void mark(size_t cell, bool on);
    bool collected_ = false;
    std::vector<signed char> marks_;      // by cell: -1 not marked yet, else shown or not
    int step() const;                     // `index` held to the cycle
    void save(const std::string& key, int value);
    void playsound();
};

}  // namespace gm

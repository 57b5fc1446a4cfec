#pragma once
// VIP packs: ten one-time packs, one per VIP level, claimed in order; each pays fixed goods
// and unlocks one profile picture and one frame. Also lifts the picture locks the VIP
// points already reach when it starts.
#include <string>
#include <utility>
#include <vector>

#include "core/notices.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class inventory;
class database;
class Purchaser;
class herochoice;

class vip : public Comp<vip> {
public:
    static constexpr int kPacks = 10;

    int vippacks = 0;         // VIP packs claimed, 0..10
    Ref<gm::inventory> inv;
    Ref<database> data;
    Hearing heard;                         // its notice-board subscriptions
    // The levels are made when the screen is first shown or looked into.
    LateShows claims;               // claim controls of packs 1..10
    LateShows claimed;              // claimed marks of packs 1..10
    std::vector<int> reqs;          // VIP points of packs 1..10; made on first use, never stored
    Ref<Purchaser> purch;
    Ref<herochoice> heroc;
    Ref<AudioSource> claimaud;
    Ref<Label> showcrowns;          // the VIP points
    ObjRef notobf;                  // the red dot

    // Scene data: the points and the goods (counter, amount) of packs 1..10.
    std::vector<int> packpoints;
    std::vector<std::vector<std::pair<std::string, int>>> packgoods;

    void open();
    void notf();
    void pack1() { claim(1); }
    void pack2() { claim(2); }
    void pack3() { claim(3); }
    void pack4() { claim(4); }
    void pack5() { claim(5); }
    void pack6() { claim(6); }
    void pack7() { claim(7); }
    void pack8() { claim(8); }
    void pack9() { claim(9); }
    void pack10() { claim(10); }

    // The picture unlock by points; the component sits under the hub, which first shows
    // after the player record is loaded.
    void start() override;

private:
    void claim(int k);
    void makereqs();
    int points() const;
    void save(const std::string& key, int value);
};

}  // namespace gm

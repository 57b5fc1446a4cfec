#pragma once
// The guild ranking panel: the 25 best guilds of the boss period or of the war season,
// from the top down, with the own guild's rank and score. Guilds of the hidden list never
// show (they still count for the boss period's reward ranks).
#include <string>
#include <vector>

#include "core/waitpanel.h"
#include "guilds/guildlinks.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class guild;
class guildnhandler;

class guildranking : public Comp<guildranking> {
public:
    static constexpr int kRows = 25;
    static constexpr float kGuard = 15;

    struct row {
        Ref<Label> showname, showscore;
    };
    ListRows<row> sm;
    Ref<Label> showname, showrank, showscore;
    ObjRef edp;
    waitpanel ban;
    float counter = 0, counter1 = 0;
    Snapshot snap1, snap2;
    std::vector<std::string> hidden;     // guild names the boards never show
    guildlinks links;
    Ref<gm::guild> guild;
    Ref<guildnhandler> ghandler;

    void guildboss();
    void guildwar();
    void shows(const Snapshot& result);

    void update(float dt) override;
};

}  // namespace gm

#pragma once
// What the world boss and the siege share around their season board of `value` entries:
// the guarded read of its top 50, the wait panel over its requests, the screen's labels and
// reward tiles, and the two reads behind a season payout.
#include <string>
#include <vector>

#include "coop/boardtiers.h"
#include "core/waitpanel.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class data;
class database;
class herochoice;
class inventory;
class missions;
class ranking;
class ygettconstant;

class seasonboard {
public:
    static constexpr int kTop = 50;          // entries of a board read
    static constexpr float kGuard = 15;      // seconds a board read is kept
    static constexpr double kRetry = 10;     // seconds between tries of a failed request

    float counter = 0;        // while above 0 the board shows `saved` and reads wait
    Snapshot saved;           // the last board read
    tiertable tiers;          // the season payout by rank

    Ref<missions> mission;    // currentseason: the weekcode of the board
    Ref<inventory> inv;
    Ref<herochoice> heroc;
    Ref<database> data;
    Ref<gm::ranking> ranking;
    Ref<gm::data> server;     // session record: stringo[0] the user id
    Ref<ygettconstant> yget;

    ObjRef ban;               // the wait panel
    struct tile {
        Ref<Label> label;
        Ref<Image> bg, icon;
        ObjRef object;
    };
    std::vector<tile> rews;   // the reward of the last battle
    std::vector<Ref<Label>> shows;   // the screen's and the payout panel's labels, by mode
    ObjRef seasonpanel;       // the season payout panel
    Ref<Animation> seasonrew;

    // The board on the ranking screen: the kept read while it is fresh, else a new one.
    void rankingz();
    int season() const;

    // "x" and the amount.
    static std::string amount(int n) { return "x" + std::to_string(n); }

protected:
    seasonboard() = default;
    seasonboard(const seasonboard&) = default;
    seasonboard& operator=(const seasonboard&) = delete;
    virtual ~seasonboard() = default;

    virtual Component& self() = 0;
    virtual DbRef board(int season) const = 0;
    // Where the own rank on the screen is shown.
    virtual void rankline(const std::string& t) = 0;
    // The season payout once the own entry `own` and the top `top` are read.
    virtual void paid(const Snapshot& own, const Snapshot& top) = 0;

    std::string uid() const;
    std::string text(int n) const;
    Query top(int season) const;
    void setlabel(size_t i, const std::string& t);
    // Shows reward tile `i` with its amount and pictures.
    void showreward(size_t i, const std::string& label, size_t bg, size_t icon);
    int raisewait() { return waits_.raise(self(), ban); }
    bool lowerwait(int request) { return waits_.lower(request, ban); }
    void tick(float dt) {
        if (counter > 0) counter -= dt;
    }
    // Reads the top of `season` into `saved` and shows the own rank and the payout it earns
    // (labels 1 and 2).
    void readstanding(int season);
    // Reads the own entry and the top of `season` for `paid`, tried again while a read fails.
    void payseason(int season);

private:
    waitrequests waits_;
};

}  // namespace gm

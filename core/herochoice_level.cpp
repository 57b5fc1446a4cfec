// Account level: experience into levels, the reward of every level, the level board.
#include <cmath>

#include "core/database.h"
#include "core/gamenotices.h"
#include "core/guide.h"
#include "core/herochoice.h"
#include "core/pathseg.h"
#include "platform/format.h"

namespace gm {

namespace {

constexpr float kSecondBand = 250;   // from here each level needs twice as much

// New levels at which the next hub load offers the packs of the new level band again.
bool newband(float level) { return level == 80 || level == 120 || level == 160 || level == 250; }

}  // namespace

// The cost jumps at the band edge: level 249 needs 124,002 experience and level 250 needs 250,000.
float herochoice::need(float L) { return L < kSecondBand ? L * L * 2 : L * L * 4; }

void herochoice::checklvlup() { levelup(true); }

void herochoice::checklvlup2() { levelup(false); }

// Pays for one level, in memory only; levelup saves the totals once after its loop. Five levels in
// one call add 2,500 gold and 250 diamonds but cause a single round of saves.
void herochoice::payreward() {
    wallet* w = money();
    if (!w) return;
    w->gold += 500;
    w->diamonds += 50;
    w->opgold += 1;
    w->benergy += 5;
    w->quartz += 200;
}

// Spends experience on as many levels as it covers. From level 10 with 500: 200 goes for level 11,
// 242 for level 12, and the last 58 stay because the next level needs 288. With `collect` set, the
// tutorial notice, the sound and the animation are added.
void herochoice::levelup(bool collect) {
    if (collect && tutorailstate <= 2) notice(TutorialCollect{});
    if (level < kMaxLevel) {
        int gained = 0;
        if (level < kSecondBand) {
            // Stops at 250 even with experience left: the next call goes on.
            while (exp >= need(level) && level < kSecondBand) {
                exp -= need(level);
                level += 1;
                payreward();
                ++gained;
                // Tested after each single step, since one call can run past 80 or 120 and a test
                // of the final level alone would miss the band.
                if (newband(level)) {
                    notice(LevelBandReached{});
                    save("vv", 0);
                }
            }
        } else {
            while (exp >= need(level) && level < kMaxLevel) {
                exp -= need(level);
                level += 1;
                payreward();
                ++gained;
            }
        }
        if (gained > 0) {
            if (level >= 50) show(showqaz);
            if (const wallet* w = money()) {
                save("benergy", w->benergy);
                save("quartz", w->quartz);
                save("gold", w->gold);
                save("diamonds", w->diamonds);
                save("opgold", w->opgold);
            }
            if (data) data->sendlvl("level", level);
            save("exp", exp);
            if (showlvl) showlvl->setText(std::to_string(static_cast<int>(level)));
            if (collect) {
                if (lvlsound) lvlsound->play();
                if (lvlani) lvlani->play();
            }
            notice(AccountLevelRanked{});
            const int stage = idlestage ? idlestage() : 0;
            // Stage 1 leaves the board alone and stage 2 writes it only when `collect` is false.
            // Without idlestage the stage counts as 0, so the board is written.
            if (stage != 1 && !(collect && stage == 2)) writeboard();
            if (guide) guide->checklvl();
            notice(AccountLevelled{});
        }
        if (level < kMaxLevel) {
            drawexp();
            return;
        }
        // Reached the cap in this call.
        notice(AccountLevelMax{});
        if (level > kMaxLevel) {
            level = kMaxLevel;
            if (data) data->sendlvl("level", kMaxLevel);
        }
    }
    // Reached only at the cap, on arrival or on any later call: experience has no further use
    // there and is dropped.
    exp = 0;
    save("exp", exp);
    drawexp();
}

void herochoice::drawexp() {
    if (level >= kMaxLevel) {
        if (expbar) expbar->setFill(1);
        if (showexp) showexp->setText(text(1188));
        return;
    }
    // At level 10 with 50 experience the bar fills to 50 / 200 = 0.25. The cap is handled above
    // because experience is held at 0 there and would draw an empty bar.
    const float fill = exp / need(level);
    if (expbar) expbar->setFill(fill);
    if (showexp) showexp->setText(fmtPercent2(fill * 100.0f));
}

void herochoice::writeboard() {
    if (uid().empty()) return;
    // The user id becomes a path segment, so it goes through childseg, which keeps a "/" in it
    // from reaching a deeper entry.
    const DbRef entry = childseg(serverref().child("level"), uid());
    entry.child("value").set(Json(static_cast<int>(std::lround(level))));
    entry.child("name").set(Json(playername));
    entry.child("prof").set(Json(profilepic));
}

}  // namespace gm

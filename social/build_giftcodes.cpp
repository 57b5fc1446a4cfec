/*
 * Builds the gift-code screen once: it hands the component its references from db and start, then
 * creates the controls under a hidden panel. Button handlers run long after this function has
 * returned, so they hold handles instead of references to locals. Claim and close both look at the
 * wait panel first and do nothing while it is up.
 */
#include "social/build_giftcodes.h"

#include <string>

#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "social/giftcodes.h"

namespace gm {

void buildGiftcodes(Object& mainob, const StartScene& start, database& db) {
    giftcodes& gc = mainob.addChild("giftcodes").add<giftcodes>();
    Object& o = gc.object();
    const Ref<giftcodes> ref(gc);
    gc.reference = gc.engine().db();
    gc.inventory = db.inventory;
    gc.data = db;
    gc.server = db.server;
    gc.yget = start.yget;

    Object& screen = hidden(o, "screen");
    const ObjRef sr(screen);
    Object& ban = hidden(screen, "ban");
    ban.setBlocking(true, &screen);
    gc.ban = ban;
    const ObjRef br(ban);
    Object& opener = o.addChild("open");
    opener.add<Label>("Gift codes");
    opener.add<Button>([sr] { show(sr); });
    screen.addChild("close").add<Button>([sr, br] {
        if (!shown(br)) show(sr, false);
    });
    gc.input = screen.addChild("input").add<InputField>();
    // The panel is tested at tap time, so further taps on claim are dropped for as long as it
    // shows.
    screen.addChild("claim").add<Button>([ref, br] {
        if (ref && !shown(br)) ref->check();
    });
    gc.shows = messagepanel(screen, "shows");
    Object& reward = screen.addChild("showrew");
    Animation& ani = reward.add<Animation>();
    ani.clips["default"] = 1.5f;
    gc.showrew = ani;
    // The reward rows are made when the reward is first shown or its rows are read.
    gc.obs = {ObjRef(reward), {}};
    // Name, index and position in obs.made all follow i from 0, so made[2] is row2 with index 2.
    // Keep the three in step when changing the loop.
    reward.deferChildren([ref](Object& reward) {
        for (int i = 0; i < giftcodes::kRows; ++i) {
            Object& cell = hidden(reward, "row" + std::to_string(i));
            smallhero& row = cell.add<smallhero>();
            row.index = i;
            row.showlevel = label(cell, "showlevel");
            Object& icon = cell.addChild("heroob");
            icon.add<Image>();
            row.heroob = icon;
            ref->obs.made.emplace_back(row);
        }
    });
    gc.cl = screen.addChild("cl").add<AudioSource>();
}

}  // namespace gm

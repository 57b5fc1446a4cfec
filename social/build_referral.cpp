/*
 * Loads the referral rewards and sprites from the data file, then builds the screen with its owner
 * view and friend view. The file is read first because the milestone rows later copy a sprite
 * taken from it. The two views are switched by showing one and hiding the other before the
 * component refreshes the one shown. Controls inside the screen share a helper that ignores taps
 * while the wait panel is up, and the milestone rows are made only when needed.
 */
#include "social/build_referral.h"

#include <string>

#include "core/build_start.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "modes/idle/idlebattle.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "progression/rewardcounter.h"
#include "social/referral.h"

namespace gm {

namespace {

constexpr const char* kFile = "referral.json";

// Checks the table while copying it, and appends to rf.rewards in file order, so entry k belongs
// to milestone k and the list must be empty on entry. The size check keeps that list as long as
// the row loop in buildReferral expects.
void readdata(referral& rf, const DataReader& cfg) {
    const DataReader list = cfg.at("rewards");
    if (list.size() != referral::kMilestones) list.fail("needs 20 entries");
    for (size_t k = 0; k < list.size(); ++k) {
        const DataReader e = list.at(k);
        const std::string key = e.at("key").text();
        // The word vip is accepted before counterindex is asked, since it is not a wallet counter.
        // Any other key must name one, or loading stops here at the bad entry.
        if (key != "vip" && counterindex(key) < 0) e.at("key").fail("is not a wallet counter or vip");
        rf.rewards.emplace_back(key, e.at("amount").integer());
    }
    rf.claim = cfg.at("claim").text();
    rf.claimed = cfg.at("claimed").text();
    rf.refusedtext = cfg.at("refused").text();
}

}  // namespace

void buildReferral(referral& rf, const StartScene& start, database& db) {
    readdata(rf, DataReader(kFile, rf.engine().data().load(kFile)));
    Object& o = rf.object();
    const Ref<referral> ref(rf);
    rf.reference = rf.engine().db();
    rf.data = db;
    rf.server = db.server;
    rf.inventory = db.inventory;
    rf.heroc = db.heroc;
    rf.purchaser = db.Purchaser;
    rf.idleb = db.idlebattle;
    rf.yget = start.yget;

    Object& screen = hidden(o, "screen");
    const ObjRef sr(screen);
    Object& ban = hidden(screen, "ban");
    rf.ban.panel = ban;
    const ObjRef br(ban);
    rf.error = messagepanel(screen, "error");
    Object& owner = hidden(screen, "owner");
    const ObjRef ow(owner);
    Object& fr = hidden(screen, "friend");
    const ObjRef fw(fr);
    // Every control does nothing while the wait panel is up.
    auto control = [br](Object& parent, const std::string& name, std::function<void()> fn) {
        // Both captures are copies: fn must live as long as the button, and br is asked again on
        // every tap.
        parent.addChild(name).add<Button>([br, fn] {
            if (!shown(br)) fn();
        });
    };
    // Shared by the hub button and the "mine" button, so both enter the owner view the same way.
    auto owneropen = [ref, ow, fw] {
        show(ow);
        show(fw, false);
        if (ref) ref->open();
    };
    Object& opener = o.addChild("open");
    opener.add<Label>("Referral");
    // This button sits outside the screen and does not go through control, so the wait panel does
    // not hold it back. The stage test is strict: a player exactly at kSecretStage does not get
    // showsecret called.
    opener.add<Button>([sr, owneropen, ref] {
        show(sr);
        if (ref && ref->idleb && ref->idleb->stage > idlebattle::kSecretStage) ref->idleb->showsecret();
        owneropen();
    });
    control(screen, "close", [sr] { show(sr, false); });
    // The secret code of a player past its stage reads here, and only here.
    Object& secret = hidden(screen, "secretpack");
    // Without an idle battle the secret panel stays hidden and gets no text label.
    if (rf.idleb) {
        rf.idleb->secretpack = ObjRef(secret);
        rf.idleb->secrepakctxt = label(secret, "text");
    }
    control(screen, "mine", owneropen);
    control(screen, "friends", [ref, ow, fw] {
        show(fw);
        show(ow, false);
        if (ref) ref->open2();
    });

    // Headings and explanations sit where they are read, before what they explain; the
    // hub's label table writes them.
    label(owner, "title");
    label(owner, "text");
    rf.showonwcode = label(owner, "showonwcode");
    Object& choose = hidden(owner, "choosecode");
    rf.choosecode = choose;
    label(choose, "title");
    label(choose, "text");
    rf.enterowncode = choose.addChild("enterowncode").add<InputField>();
    control(choose, "confirm", [ref] {
        if (ref) ref->confirmowncode();
    });
    // The three lists grow together, so index n means the same friend in obs, obnames and
    // showipic, and the tap passes that n to checker.
    for (int n = 0; n < referral::kFriends; ++n) {
        Object& panel = hidden(owner, "obs" + std::to_string(n));
        rf.obs.emplace_back(panel);
        rf.obnames.emplace_back(label(panel, "showname"));
        rf.showipic.emplace_back(panel.addChild("showipic").add<Image>());
        // The button sits on the panel itself, while control would add a child for it, so the
        // wait-panel test is repeated here.
        panel.add<Button>([ref, br, n] {
            if (ref && !shown(br)) ref->checker(n);
        });
    }
    rf.fillz = owner.addChild("fillz").add<Image>();
    label(owner, "progresstext");
    rf.showporg = label(owner, "showporg");
    control(owner, "claimz", [ref] {
        if (ref) ref->cliamrewza();
    });
    rf.cl = owner.addChild("cl").add<AudioSource>();
    // The milestone rows are made when the page is first shown or they are read, in their
    // places after the progress.
    rf.sm = {ow, {}};
    // New children are moved to directly follow showporg; otherwise they would come after claimz
    // and cl, which were added earlier. If showporg is sibling 9, at is 10 and sm0 goes to 10, sm1
    // to 11 and so on. If showporg is not found, the rows go to the end.
    owner.deferChildren([ref, look = rf.claimed](Object& owner) {
        const Object* after = owner.child("showporg");
        const int at = after ? after->siblingIndex() + 1 : static_cast<int>(owner.madeChildren().size());
        for (int j = 0; j < referral::kMilestones; ++j) {
            Object& row = owner.addChild("sm" + std::to_string(j));
            row.add<Image>(look);
            hidden(row, "ready");
            hidden(row, "done");
            row.setSiblingIndex(at + j);
            ref->sm.made.emplace_back(row);
        }
    });

    label(fr, "title");
    Object& joined = hidden(fr, "choosen");
    rf.choosen = joined;
    label(joined, "heading");
    rf.showchoosen = label(joined, "showchoosen");
    // Both halves of the friend view start hidden, so neither shows until the component picks one.
    Object& notjoined = hidden(fr, "notchoosen");
    rf.notchoosen = notjoined;
    rf.referal = notjoined.addChild("referal").add<InputField>();
    control(notjoined, "join", [ref] {
        if (ref) ref->checkreferall();
    });
}

}  // namespace gm

/*
 * Runs the start screen up to the hub load. getdata reads the "appdata" node, keeps the answer in
 * snpz for the later full-server test and hands over to delz, which bounds the server count,
 * settles the choice in local->i(4) and unlocks the play button. checkbanned runs apart from that
 * chain and hides the blocker butz, without which finisho goes no further. finisho then puts the
 * server key in server->stringo[1], looks for the player's progress there and starts
 * data->getdata(). Database answers arrive later in callbacks, so the ban check and the service
 * state may finish in either order.
 */
#include "core/scenetransition.h"

#include <algorithm>
#include <climits>

#include "core/accounts.h"
#include "core/checko.h"
#include "core/database.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/playerrecord.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"

namespace gm {

std::string scenetransition::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

static void settext(const Ref<Label>& label, const std::string& t) {
    if (label) label->setText(t);
}

std::string scenetransition::servername(int q) const {
    if (q < 1 || q > static_cast<int>(obs.size()) || !obs[q - 1]) return {};
    auto* label = obs[q - 1]->getInChildren<Label>();
    return label ? label->text() : std::string();
}

void scenetransition::start() {
    // Two heroes of the middle grades decorate the stands, the second one turned around.
    if (standmodel) {
        for (size_t i = 0; i < stands.size() && i < 2; ++i) {
            // Drawn before the stand is checked, so an empty stand still uses up one random
            // number.
            const int kind = engine().random().rangeInclusive(10, 34);
            if (!stands[i]) continue;
            Object* shown = standmodel(kind);
            if (!shown) continue;
            Object& model = scene().instantiate(*shown, stands[i].get());
            // The scale is relative to the one the copy came with (2.0 becomes 1.7), while
            // position and rotation are replaced outright.
            model.scale = {model.scale.x * 0.85f, model.scale.y * 0.85f, model.scale.z * 0.85f};
            model.position = {};
            model.rotation = {0, i == 0 ? 0.0f : 180.0f, 0};
            model.setActive(true);
        }
    }
    loop().setTargetFrameRate(60);
    settext(showversion, text(1083) + engine().device().appVersion());
}

void scenetransition::blockerstate(const std::string& state) {
    // find adds no entry for an unknown state; such a state blanks the line.
    auto it = blockertexts.find(state);
    settext(showblocker, it == blockertexts.end() ? std::string() : it->second);
}

void scenetransition::checkbanned() {
    blockerstate("checking");
    // Only the existence of the node under the device id counts; its content is not read.
    childseg(engine().db().child("ban"), engine().device().deviceId())
        .get(safe([this](const DbResult& r, const Snapshot& s) {
            // A failed read keeps the blocker: a banned device must not slip through.
            if (r.completed() && !s.exists())
                show(butz, false);
            else
                blockerstate(r.completed() ? "banned" : "failed");
        }));
}

void scenetransition::responcez() {
    settext(showloading, text(1086));
    getdata();
}

void scenetransition::getdata() {
    settext(showloading, text(1084));
    // Reset on each call, so that a count from an earlier read does not outlive an answer without
    // a usable "maxserverz".
    maxs = 1;
    engine().db().child("appdata").get(safe([this](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) return;
        snpz = s;
        for (size_t n = 1; n <= full.size(); ++n) {
            if (!full[n - 1]) continue;
            // The presence of the server's key is enough to mark it as full; finisho later tests
            // the same key in snpz.
            if (s.hasChild(serverkey(static_cast<int>(n)))) show(full[n - 1]);
            if (auto* label = full[n - 1]->getInChildren<Label>()) label->setText(ygetz(1));
        }
        int& lang = local->i(7);
        // lang refers into the local record, so the record itself changes: a stored 4 becomes 0
        // and the English news is picked below.
        if (lang == 1 || lang == 2 || lang == 4) lang = 0;
        const char* news = nullptr;
        if (lang == 3 || lang == 0) {
            const char* maintkey = lang == 3 ? "maint-kr" : "maint-en";
            news = lang == 3 ? "news-kr" : "news-en";
            if (s.hasChild(maintkey) && ch && ch->showm) ch->showm->setText(s.child(maintkey).text());
        }
        if (news && s.hasChild(news)) {
            settext(shownews, s.child(news).text());
            // The news panel comes into view with its animation.
            if (notice) {
                notice->object().setActive(true);
                notice->play();
            }
        }
        if (s.hasChild("state") && s.child("state").toInt() == 1 && ch) show(ch->maintenance);
        if (s.hasChild("versionz") && s.child("versionz").toInt() > version && ch) show(ch->updateob);
        // A count the operators mistyped (0, negative, not a whole number) offers one
        // server rather than none.
        int count = 0;
        if (wholeint(s.child("maxserverz"), count) && count >= 1) maxs = count;
        delz();
    }));
}

void scenetransition::delz() {
    if (maxs <= 0) {
        // Starting from 0, ctr lets five repeats through (0 to 4); after that the screen stays as
        // it is.
        if (ctr > 4) return;
        ++ctr;
        getdata();
        return;
    }
    // Only servers that have a button can be offered.
    maxs = std::min(maxs, static_cast<int>(obs.size()));
    if (maxs <= 0) return;
    int& chosen = local->i(4);
    // A choice outside 1..maxs moves to the highest server: with maxs 5, both a stored 7 and a
    // stored 0 become 5. The device is written only in that case.
    if (chosen <= 0 || chosen > maxs) {
        chosen = maxs;
        if (acc && acc->showserver) acc->showserver->setText(servername(maxs));
        local->write(engine().device());
    }
    // Buttons above maxs are not touched and keep the state they had. The mark in newz goes to the
    // last server alone: with maxs 3, marks 1 and 2 are hidden and mark 3 is shown.
    for (int i = 1; i <= maxs; ++i) {
        show(obs[i - 1]);
        if (static_cast<size_t>(i) <= newz.size()) show(newz[i - 1], i == maxs);
    }
    settext(showloading, text(1085));
    if (but) {
        if (auto* img = but->object().get<Image>()) img->sprite = pic;
        but->interactable = true;
    }
}

void scenetransition::finisho() {
    if (acc && acc->covered()) return;
    if (server->into[0] != 1) {
        showmessage(error, "Please login first");
        return;
    }
    // The play blocker stays over the button until the ban check passes.
    if (shown(butz)) return;
    if (playing_) return;
    // Set before the request goes out, so a second tap while it is pending does nothing. A failed
    // read or a full server clears it; once the load begins it stays set.
    playing_ = true;
    server->stringo[1] = serverkey(local->i(4));
    DbRef users = childseg(engine().db().child("serverXs"), server->stringo[1]).child("users");
    childseg(users, server->stringo[0]).child("tutorailstate").get(safe([this](const DbResult& r, const Snapshot& s) {
        if (!r.completed()) {
            playing_ = false;
            return;
        }
        // A missing "tutorailstate" means the player has no progress on this server. A full server
        // turns such newcomers away but still admits players who have it.
        if (!s.exists() && snpz.hasChild(server->stringo[1])) {
            playing_ = false;
            showmessage(error, ygetz(0));
            return;
        }
        settext(showloading, "Loading...");
        // Swapped after the checks, so these concern the chosen server while the load goes to
        // server 100.
        if (shown(testserver)) server->stringo[1] = serverkey(100);
        if (data) data->getdata();
    }));
}

std::string scenetransition::ygetz(int x) const {
    const int lang = local->i(7);
    if (x == 0) {
        if (lang == 0) return "Server is full, please choose another server";
        if (lang == 3) return "Sunucu dolu, lütfen başka bir sunucu seçin";
    } else if (x == 1) {
        if (lang == 0) return "Full";
        if (lang == 3) return "Dolu";
    }
    return {};
}

}  // namespace gm

/*
 * Shows rewarded ads and pays for those watched to the end. InitializeAds leads through
 * initcomplete to LoadAd, whose answer sets loaded; getz notes in saved what the ad is for and
 * calls ShowAd; showcomplete calls pay and loads the next ad while views are left. A saved of 0
 * stands for the idle views counted in adsch, another value for newevents->roulads. showing_ is
 * held from the request to its completion or failure, so one ad runs at a time. open is separate
 * and fills the amounts from the VIP points and the idle stage.
 */
#include "events/ads.h"

#include <cmath>

#include "core/database.h"
#include "core/debuglog.h"
#include "core/messagepanel.h"
#include "core/records.h"
#include "events/newevents.h"
#include "gear/inventory.h"
#include "modes/idle/idlebattle.h"
#include "modes/idle/idlestuff.h"
#include "platform/engine.h"
#include "platform/format.h"
#include "shops/Purchaser.h"

namespace gm {

namespace {

void settext(const Ref<Label>& l, const std::string& text) {
    if (l) l->setText(text);
}

}  // namespace

std::string ads::gettext(int x) const {
    const int lang = local && local->into.size() > 7 ? local->into[7] : 0;
    // Languages other than 0 and 3 have no table, and a number past the end of a table gives an
    // empty text, so a short table does no harm.
    const std::vector<std::string>* table = lang == 0 ? &english : lang == 3 ? &turkish : nullptr;
    if (!table || x < 0 || static_cast<size_t>(x) >= table->size()) return {};
    return (*table)[static_cast<size_t>(x)];
}

float ads::vipfactor(int points) {
    // The highest threshold is tested first: 1000 points give 1.2, while 999 fall through to 1.15.
    if (points >= 25000) return 1.4f;
    if (points >= 15000) return 1.3f;
    if (points >= 1500) return 1.25f;
    if (points >= 1000) return 1.2f;
    if (points >= 400) return 1.15f;
    if (points >= 100) return 1.1f;
    if (points >= 20) return 1.05f;
    return 1.0f;
}

// Either kind of view is enough, because both are served by the same loaded ad.
bool ads::viewsleft() const { return adsch > 0 || (newevents && newevents->roulads > 0); }

void ads::start() {
    settext(title, gettext(0));
    settext(showexp, gettext(1));
    settext(title2, gettext(4));
    if (watched)
        if (auto* l = watched->getInChildren<Label>()) l->setText(gettext(2));
    // With no views of either kind the ad service is not started here at all.
    if (viewsleft()) InitializeAds();
    drawidle();
}

void ads::drawidle() {
    const bool left = adsch > 0;
    if (left) settext(showchances, gettext(0) + " " + std::to_string(adsch) + "/" + std::to_string(kIdleViews));
    show(notf, left);
    show(watched, !left);
    show(watch, left);
}

void ads::getz(int pos) {
    if (showing_) return;   // one showing at a time
    // pay reads saved when the ad ends, so it must not change during a showing; the check above
    // sees to that.
    saved = pos;
    ShowAd();
}

void ads::ShowAd() {
    if (showing_) return;
    if (!loaded) {
        // Said where the player tapped: the events panel has its own message panel.
        if (saved != 0 && newevents)
            newevents->message(gettext(kNotReady));
        else
            showmessage(error, gettext(kNotReady));
        return;
    }
    // Set before the call: if the service reported a failure at once, setting it afterwards would
    // leave it stuck and block later ads.
    showing_ = true;
    engine().ads().show(kPlacement, {
                                        safe([this](const std::string& p) { showstart(p); }),
                                        safe([this](const std::string& p) { showclick(p); }),
                                        safe([this](const std::string& p, AdCompletion s) { showcomplete(p, s); }),
                                        safe([this](const std::string& p, const std::string& e, const std::string& m) {
                                            showfailed(p, e, m);
                                        }),
                                    });
}

void ads::LoadAd() {
    engine().ads().load(kPlacement, {
                                        safe([this](const std::string& p) { adloaded(p); }),
                                        safe([this](const std::string& p, const std::string& e, const std::string& m) {
                                            loadfailed(p, e, m);
                                        }),
                                    });
}

void ads::InitializeAds() {
    engine().ads().initialize(gameid, false,
                              {
                                  safe([this] { initcomplete(); }),
                                  safe([this](const std::string& e, const std::string& m) { initfailed(e, m); }),
                              });
}

void ads::initcomplete() {
    debuglog("Ad service initialised");
    LoadAd();
}

void ads::initfailed(const std::string& e, const std::string& m) {
    debuglog("Ad service failed to initialise: " + e + " - " + m);
}

void ads::adloaded(const std::string& placement) {
    if (placement == kPlacement) loaded = true;
}

void ads::loadfailed(const std::string& placement, const std::string& e, const std::string& m) {
    debuglog("Error loading Ad Unit " + placement + ": " + e + " - " + m);
}

void ads::showstart(const std::string&) {}
void ads::showclick(const std::string&) {}

void ads::showfailed(const std::string& placement, const std::string& e, const std::string& m) {
    debuglog("Error showing Ad Unit " + placement + ": " + e + " - " + m);
    // Frees the next showing; nothing is paid and no view is used up.
    if (placement == kPlacement) showing_ = false;
}

void ads::showcomplete(const std::string& placement, AdCompletion state) {
    // Only the end of the showing asked for counts, once: a doubled answer or another
    // placement's finds nothing running.
    if (placement != kPlacement || !showing_) return;
    // Cleared ahead of the state test, so an ad that was skipped also makes room for the next one.
    showing_ = false;
    if (state != AdCompletion::Completed) return;
    debuglog("Rewarded advertisement completed");
    pay();
    // Asked after pay, which has used up a view by now: when that was the last one, no further ad
    // is loaded.
    if (viewsleft()) {
        loaded = false;
        LoadAd();
    }
}

void ads::pay() {
    if (saved != 0) {
        // The count is tested again at payment, since it may have run out while the ad was
        // playing.
        if (!newevents || newevents->roulads <= 0) return;
        {
            // The group lasts to the end of this block, so the used view and its diamonds are
            // stored together before updtad runs.
            database::group together(data.get());
            newevents->roulads -= 1;
            gm::inventory* inv = data ? data->inventory.get() : nullptr;
            if (inv) inv->diamonds += diamonds;
            if (data) {
                data->sendnormaldata("roulads", newevents->roulads);
                if (inv) data->sendnormaldata("diamonds", inv->diamonds);
            }
        }
        newevents->updtad();
        return;
    }
    if (adsch <= 0) return;
    // The views left and the hours they bring are stored together.
    database::group together(data.get());
    // Lowered before the accrual below, which has to work from the new value. The group above
    // lasts to the end of the function and so covers the accrual too.
    if (idles) idles->hourenergy -= static_cast<float>(hours);
    adsch -= 1;
    if (data) data->sendnormaldata("adsch", adsch);
    drawidle();
    if (accrual)
        accrual();
    else if (idles)
        idles->Upd();
    // The accrual leaves the panel as it was; the player watched from it.
    if (idles) idles->openuis();
}

void ads::open() {
    for (size_t i = 0; rowname && i < shownames.size(); ++i)
        if (shownames[i]) shownames[i]->setText(rowname(i));
    // Without a shop the factor is that of 0 points, 1.0, and without an idle battle the stage
    // counts as 1.
    const float f = vipfactor(purch ? purch->vip : 0);
    const int s = idle ? idle->stage : 1;
    auto put = [this](size_t i, float v) {
        if (i < showams.size() && showams[i]) showams[i]->setText(std::to_string(roundHalfEven(v)));
    };
    put(0, f * 120);
    // Rises by 48 times the factor every 25 stages: at stage 51 and factor 1, floor(50 / 25) is 2,
    // so 12 * (4 * 2 + 20) = 336. Stages 1 to 25 share the lowest step because of the s - 1.
    put(1, f * 12 * (4 * std::floor(static_cast<float>(s - 1) / 25) + 20));
    // The same with steps of five stages: at stage 51, 12 * (10 + 10) = 240.
    put(2, f * 12 * (std::floor(static_cast<float>(s - 1) / 5) + 10));
    // The bounds belong to the lower bracket: at factor 1, stage 1400 gives 120 and 12, stage 1401
    // gives 180 and 60.
    if (s <= 1400) {
        put(3, f * 120);
        put(4, f * 12);
    } else if (s <= 2800) {
        put(3, f * 180);
        put(4, f * 60);
    } else if (s <= 4200) {
        put(3, f * 240);
        put(4, f * 120);
    }
}

}  // namespace gm

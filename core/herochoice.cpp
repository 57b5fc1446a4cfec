/*
 * Draws the hub's profile from the player's fields and lets the player change it. start() picks
 * the first screen from the tutorial state, then draws name, picture, frame, title, VIP label and
 * level, while update() keeps the two item counters current. The title, picture and frame setters
 * check the choice, change the field and its display, and write it under the player's `forshow`
 * record when there is a user id. Notices and key saves go through `data` and are skipped without
 * it.
 */
#include "core/herochoice.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/checko.h"
#include "core/database.h"
#include "core/gamenotices.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "platform/engine.h"
#include "platform/format.h"

namespace gm {

namespace {

// VIP points from which each VIP level starts, level 1 first.
constexpr std::array<int, 10> kVipFrom = {20, 100, 400, 1000, 1500, 2500, 4000, 10000, 15000, 25000};

template <class T>
const T* at(const std::vector<T>& v, int i) {
    // The lower bound matters as much as the upper: `title` is -1 when none is chosen, and the
    // null result then leaves the title objects alone.
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// --- shared helpers ---

std::string herochoice::text(int n) const { return yget ? yget->gettext(n) : std::string(); }

void herochoice::message(const std::string& t, const std::string& clip) {
    if (!error) return;
    error->setActive(true);
    if (auto* label = error->getInChildren<Label>()) label->setText(t);
    if (auto* anim = error->get<Animation>()) anim->play(clip);
}

void herochoice::save(const std::string& key, double value) {
    if (data) data->sendnormaldata(key, value);
}

std::string herochoice::uid() const { return server ? server->stringo[0] : std::string(); }

// Without a wallet the server name is empty, so callers need the purse set before they build a
// path from here.
DbRef herochoice::serverref() const {
    return engine().db().child("serverXs").child(money() ? money()->servername : std::string());
}

DbRef herochoice::playerref() const { return childseg(serverref().child("playerdata"), uid()); }

// --- hub start ---

void herochoice::start() {
    switch (tutorailstate) {
        case 0:
            show(idles, false);
            if (mainad) mainad->pause();
            show(maintuts);
            show(charchoice);
            choosechar(0);
            break;
        case 1:
            show(idles, false);
            if (mainad) mainad->pause();
            show(maintuts);
            show(tos);
            break;
        case 2:
            show(tut);
            // The tutorial's fixed wallet, again at every load during the tutorial.
            if (wallet* w = money()) {
                // Assigned, not added, so reloading during the tutorial cannot pile up books, gold
                // or upgrade material.
                w->book1 = 1;
                w->gold = 40;
                w->upform = 3;
            }
            break;
        default:
            break;
    }
    // Only normal play starts the music here and records the device; in states 0 and 1 the player
    // was paused above.
    if (tutorailstate > 2) {
        playtrack(currentmusic);
        writedeviceid();
    }
    // Exactly one of the two rename hints shows: the free one while `freechance` is 0, the price
    // otherwise.
    show(freechanceob, freechance == 0);
    show(paydias, freechance != 0);

    shownamelabel();
    showpicture();
    showframes();
    if (const ObjRef* o = at(titleobs, title)) show(*o);
    updtvip();

    // A level of 0 is raised to 1 before the label and the experience bar are drawn, since levels
    // start at 1.
    if (level == 0) level = 1;
    if (showlvl) showlvl->setText(std::to_string(static_cast<int>(level)));
    drawexp();
}

namespace {

// Run every frame: a count already shown as it stands is left alone, without building its
// text.
void showcount(const Ref<Label>& ref, int n) {
    Label* l = ref.get();
    if (!l) return;
    // Sixteen characters hold any 32-bit int, whose longest form is 11 with the sign, so the
    // conversion cannot run out of room.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    const std::string_view now(buf, static_cast<size_t>(r.ptr - buf));
    // A label still marked as player text is rewritten even if its characters match, so that it
    // ends up set as ordinary text.
    if (!l->playerText() && l->text() == now) return;
    l->setText(std::string(now));
}

}  // namespace

void herochoice::update(float) {
    const wallet* held = money();
    if (!held) return;
    const wallet& w = *held;
    showcount(showbooks, w.book1 + w.book2 + w.book3);
    showcount(showchests,
              w.bdiamonds + w.ticketa + w.tickets + w.ticketss + w.ticketsss + w.idlez1 + w.idlez2 + w.idlez3);
}

void herochoice::writedeviceid() {
    // Without a user id there is no player record to address, so nothing is written.
    if (uid().empty()) return;
    playerref().child("id").set(Json(engine().device().deviceId()));
}

void herochoice::shownamelabel() {
    if (showname) showname->setPlayerText(playername);
}

void herochoice::showpicture() {
    // A picture number outside `pics` leaves both images as they are.
    if (const std::string* sprite = at(pics, profilepic)) {
        if (shwowpic) shwowpic->sprite = *sprite;
        if (showz) showz->sprite = *sprite;
    }
}

void herochoice::showframes() {
    if (const std::string* sprite = at(framepics, framespic)) {
        if (showframe) showframe->sprite = *sprite;
        if (showz2) showz2->sprite = *sprite;
    }
}

// --- music ---

void herochoice::playtrack(int index) {
    const int tracks = static_cast<int>(clips.size());
    // An index outside the clips, or no music player, changes nothing, so the current track and
    // its label stay.
    if (index < 0 || index >= tracks || !mainad) return;
    const size_t i = static_cast<size_t>(index);
    mainad->clip = clips[i];
    // Volumes and names may be shorter than the clip list: the track then plays at the volume
    // already set, and its label has no name after the prefix.
    if (i < vols.size()) mainad->volume = vols[i];
    if (showtxt) showtxt->setText("Track: " + (i < musicnames.size() ? musicnames[i] : std::string()));
    mainad->play();
}

void herochoice::changemusic() {
    const int tracks = static_cast<int>(clips.size());
    if (tracks == 0) return;
    // A track beyond the end of the flag list counts as locked.
    auto unlocked = [this](int i) { return i < static_cast<int>(music.size()) && music[static_cast<size_t>(i)] != 0; };
    // One round over every track, the current one last; none unlocked leaves it as it is.
    int next = -1;
    for (int step = 1; step <= tracks; ++step) {
        // The second remainder keeps the index in range even if `currentmusic` is negative. With
        // flags 1, 0, 1 and track 0 playing, step 1 meets locked track 1 and step 2 picks track 2.
        const int i = ((currentmusic + step) % tracks + tracks) % tracks;
        if (unlocked(i)) {
            next = i;
            break;
        }
    }
    // When the round comes back to the current track, it is neither restarted nor saved again.
    if (next < 0 || next == currentmusic) return;
    currentmusic = next;
    playtrack(next);
    save("currentmusic", currentmusic);
}

// --- title, picture, frame ---

void herochoice::setitle(int x) {
    if (x == title) return;
    // This test comes before the flag lookup because `titles` is indexed directly: the list has to
    // keep at least kTitles entries.
    if (x >= kTitles) {
        message("Error, title doesn't exist");
        return;
    }
    if (x < 0 || titles[static_cast<size_t>(x)] != 1) {
        message("Title is locked");
        return;
    }
    // The old title's object is hidden while `title` still holds its index; assigning first would
    // leave both titles showing.
    if (const ObjRef* o = at(titleobs, title)) show(*o, false);
    if (const ObjRef* o = at(titleobs, x)) show(*o);
    title = x;
    if (!uid().empty()) playerref().child("forshow").child("title").set(Json(x));
}

void herochoice::setpic(int x) {
    if (x >= kPictures || x < 0) {
        message(text(1186));
        return;
    }
    profilepic = x;
    if (checko) checko->sendpic(x);
    showpicture();
    if (!uid().empty()) playerref().child("forshow").child("pic").set(Json(x));
}

void herochoice::setframe(int x) {
    if (x < 0) return;
    // Frames 0 to 2 need no unlock. From 3 on, the flag sits three places lower: frame 5 needs
    // `frames[2]` to be 1.
    if (x >= 3) {
        const int flag = x - 3;
        if (flag >= static_cast<int>(frames.size()) || frames[static_cast<size_t>(flag)] != 1) {
            message(text(1187));
            return;
        }
    }
    framespic = x;
    showframes();
    if (!uid().empty()) playerref().child("forshow").child("frame").set(Json(x));
}

void herochoice::openpics() {
    // Only lifts locks and never puts one back, so the overlays must start out shown. Flags and
    // overlays pair up by index, and the shorter list ends the pass.
    auto lift = [](const std::vector<int>& flags, const ListRows<ObjRef>& list) {
        const std::vector<ObjRef>& locks = list();
        for (size_t i = 0; i < flags.size() && i < locks.size(); ++i)
            if (flags[i] == 1) show(locks[i], false);
    };
    lift(profs, lockedpics);
    lift(frames, lockedframes);
    lift(titles, lockedtitles);
}

// --- profile card and VIP label ---

void herochoice::open() {
    // Missing or unset labels are skipped, so a card with fewer than six still fills the ones it
    // has.
    auto put = [this](size_t i, const std::string& t) {
        if (i < allshows.size() && allshows[i]) allshows[i]->setText(t);
    };
    put(0, playername);
    if (!allshows.empty() && allshows[0]) allshows[0]->setPlayerText(playername);
    put(1, "Lv. " + std::to_string(static_cast<int>(level)));
    put(2, fmtWhole(lineuppower ? lineuppower() : 0.0f));
    put(3, "Server-" + std::to_string(local ? local->i(4) : 0));
    const UtcTime t = engine().clock().now();
    put(4, std::to_string(t.month) + "/" + std::to_string(t.day) + "  " + std::to_string(t.hour) + ":" +
               std::to_string(t.minute) + ":" + std::to_string(t.second));
    put(5, "UID: " + uid());
}

// Counts the thresholds reached, a threshold itself included: 450 points pass 20, 100 and 400 but
// not 1000, giving "VIP 3". Below 20 it is "VIP 0", and from 25000 it stays at "VIP 10".
std::string herochoice::viplabel(int points) {
    int lvl = 0;
    while (lvl < static_cast<int>(kVipFrom.size()) && points >= kVipFrom[static_cast<size_t>(lvl)]) ++lvl;
    return "VIP " + std::to_string(lvl);
}

NoticeBoard* herochoice::board() const { return data ? &data->notices : nullptr; }

void herochoice::updtvip() {
    // start() calls this too, so listeners also hear the notice at hub start, not just after a
    // change in points. It goes out before the label is redrawn.
    notice(VipChanged{});
    if (showvip) showvip->setText(viplabel(vippoints ? vippoints() : 0));
}

}  // namespace gm

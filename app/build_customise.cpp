/*
 * Fills the customise panel with three choice lists, for pictures, frames and titles, and joins
 * them to the profile's lock lists. At build time only the three parents exist; their entries are
 * made later by deferred callbacks, so whatever those need is captured beforehand. Each callback
 * writes the overlays it makes into the matching lock list, through which the profile reaches
 * them. A tap goes back to the profile as the entry's index.
 */
#include "app/build_customise.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battlesys.h"
#include "core/build_start.h"
#include "core/herochoice.h"
#include "platform/widgets.h"
#include "texts/translation.h"

namespace gm {

namespace {

// The pictures and frames from these on carry the VIP level that unlocks them: labels of
// the profile's list, bound as their entries are made.
constexpr int kProfileList = 14;
constexpr int kVipTiers = 10;
// Tier 0 sits at the first picture and at the first label, and both count up together: picture 15
// binds label 9, picture 24 label 18. Frames run the same way, frame 3 to label 22 and frame 12 to
// label 31.
constexpr int kVipPicture = 15, kVipPictureLabel = 9;
constexpr int kVipFrame = 3, kVipFrameLabel = 22;
constexpr int kFreeFrames = 3;

// An entry of a choice list; with a lock overlay the entry cannot be reached while it shows.
// A locked picture's overlay keeps its control out of reach; locked frames and titles take
// the tap and say why they refuse it (`guarded` false).
Object& entry(Object& parent, const std::string& name, const std::string& caption, ObjRef* lock,
              const std::string& lockcaption, std::function<void()> choose, bool guarded = true) {
    Object& e = parent.addChild(name);
    e.addChild("text").add<Label>(caption);
    ObjRef overlay;
    if (lock) {
        Object& l = e.addChild("lock");
        l.add<Label>(lockcaption);
        overlay = ObjRef(l);
        *lock = overlay;
    }
    // The overlay is already stored in the lock list here; only the tap's own copy is dropped.
    // With an empty reference the tap always reaches `choose`, which then has to deal with the
    // lock itself.
    if (!guarded) overlay = {};
    e.add<Button>([overlay, choose = std::move(choose)] {
        if (!shown(overlay)) choose();
    });
    return e;
}

// Entries outside the ten tiers get no label, so callers may pass a plain difference that is
// negative for the free entries.
void viptier(Object& entry, const Ref<translation>& tr, int tier, int firstlabel) {
    if (tier < 0 || tier >= kVipTiers) return;
    Label& l = entry.addChild("vip").add<Label>();
    if (tr) tr->bindmade(kProfileList, firstlabel + tier, l);
}

}  // namespace

void buildCustomiseLists(Object& cust, herochoice& heroc, const StartScene& start, customisetexts texts) {
    const Ref<herochoice> h(heroc);
    const Ref<translation> tr = start.trans;
    // Shared, because the three deferred callbacks use the texts after this function has returned.
    auto t = std::make_shared<const customisetexts>(std::move(texts));

    Object& pics = cust.addChild("pics");
    heroc.lockedpics.list = pics;
    std::vector<std::string> captions;
    for (int i = 0; i < herochoice::kPictures; ++i) {
        if (start.bm && static_cast<size_t>(i) < start.bm->herotemplates.size() && start.bm->herotemplates[i])
            captions.push_back(start.bm->herotemplates[i]->heroname);
        else
            captions.push_back("Picture " + std::to_string(i + 1));
    }
    pics.deferChildren([h, tr, t, captions = std::move(captions), n = heroc.profs.size()](Object& list) {
        if (!h) return;
        std::vector<ObjRef>& locks = h->lockedpics.made;
        // Sized before the loop, since entries receive pointers to its elements. Pictures without
        // a lock have no slot.
        locks.assign(n, ObjRef());
        for (int i = 0; i < herochoice::kPictures; ++i) {
            // With the first lock on picture 15, picture 17 takes lock 2, while picture 14 gives
            // -1 and stays open.
            const int flag = i - t->firstlockedpic;
            const bool lockable = flag >= 0 && flag < static_cast<int>(locks.size());
            Object& e = entry(list, "pic" + std::to_string(i), captions[static_cast<size_t>(i)],
                              lockable ? &locks[static_cast<size_t>(flag)] : nullptr, t->locked, [h, i] {
                                  if (h) h->setpic(i);
                              });
            viptier(e, tr, i - kVipPicture, kVipPictureLabel);
        }
    });

    Object& frames = cust.addChild("frames");
    heroc.lockedframes.list = frames;
    // Both counts are taken now, so the profile's frame flags and frame pictures must be filled in
    // before this runs.
    frames.deferChildren([h, tr, t, n = heroc.frames.size(), count = static_cast<int>(heroc.framepics.size())](Object& list) {
        if (!h) return;
        // The frames' VIP labels copy the pictures': those are made first.
        h->lockedpics();
        std::vector<ObjRef>& locks = h->lockedframes.made;
        locks.assign(n, ObjRef());
        for (int i = 0; i < count; ++i) {
            // Frame 5 takes lock 2; frames 0 to 2 come out negative and have no lock.
            const int flag = i - kFreeFrames;
            const bool lockable = flag >= 0 && flag < static_cast<int>(locks.size());
            Object& e = entry(list, "frame" + std::to_string(i), t->frame + std::to_string(i + 1),
                              lockable ? &locks[static_cast<size_t>(flag)] : nullptr, t->locked, [h, i] {
                                  if (h) h->setframe(i);
                              }, false);
            viptier(e, tr, i - kVipFrame, kVipFrameLabel);
        }
    });

    Object& titles = cust.addChild("titles");
    heroc.lockedtitles.list = titles;
    titles.deferChildren([h, t](Object& list) {
        if (!h) return;
        std::vector<ObjRef>& locks = h->lockedtitles.made;
        // Titles need no offset: title i has lock i, and there is no free one among them.
        locks.assign(herochoice::kTitles, ObjRef());
        for (int i = 0; i < herochoice::kTitles && static_cast<size_t>(i) < t->titles.size(); ++i)
            entry(list, "title" + std::to_string(i), t->titles[static_cast<size_t>(i)], &locks[static_cast<size_t>(i)],
                  t->locked, [h, i] {
                      if (h) h->setitle(i);
                  }, false);
    });
}

}  // namespace gm

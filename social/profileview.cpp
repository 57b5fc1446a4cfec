/*
 * Turns a stored profile snapshot into panel contents and a defence lineup; fill() picks its
 * images through pictureat(), while lineup() only returns its result for the caller to keep.
 */
#include "social/profileview.h"

#include "core/herochoice.h"

namespace gm::profileview {

std::vector<int> lineup(const Snapshot& forshow) {
    // The result has nine entries whatever is stored: with only "lineupdefense2" = 14, entry 2 is
    // 14 and the other eight are -1.
    std::vector<int> out(kPositions, -1);
    for (int i = 0; i < kPositions; ++i) {
        const Snapshot v = forshow.child("lineupdefense" + std::to_string(i));
        if (v.exists()) out[static_cast<size_t>(i)] = static_cast<int>(v.toInt());
    }
    return out;
}

std::string pictureat(const std::vector<std::string>& list, long long n) {
    // For a list of four, 3 gives the last entry, while 4 and -1 both give entry 0.
    if (n >= 0 && n < static_cast<long long>(list.size())) return list[static_cast<size_t>(n)];
    return list.empty() ? std::string() : list[0];
}

void fill(const fields& f, const Snapshot& forshow, const herochoice* heroc) {
    if (forshow.hasChild("name") && f.showname) f.showname->setPlayerText(forshow.child("name").text());
    if (forshow.hasChild("power") && f.showpower) f.showpower->setPlayerText("Power " + forshow.child("power").text());
    const long long pic = forshow.hasChild("pic") ? forshow.child("pic").toInt() : 0;
    if (f.profpic && heroc) f.profpic->sprite = pictureat(heroc->pics, pic);
    const long long frame = forshow.hasChild("frame") ? forshow.child("frame").toInt() : 0;
    if (f.profframe && heroc) f.profframe->sprite = pictureat(heroc->framepics, frame);
    // The loop below ends at the shorter of the title list and the marks; without heroc it covers
    // each mark. Lowering comes first, since the profile's own mark is raised after it.
    const size_t marks = heroc ? heroc->titles.size() : f.titleobs.size();
    for (size_t i = 0; i < marks && i < f.titleobs.size(); ++i) show(f.titleobs[i], false);
    if (forshow.hasChild("title")) {
        const long long t = forshow.child("title").toInt();
        if (t >= 0 && t < static_cast<long long>(f.titleobs.size())) show(f.titleobs[static_cast<size_t>(t)]);
    }
    if (forshow.hasChild("level") && f.showlvl) f.showlvl->setPlayerText("Lv. " + forshow.child("level").text());
}

}  // namespace gm::profileview

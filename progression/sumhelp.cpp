/*
 * Drives a browser over hero kinds: multi() picks a group, next() and back() move savedindex
 * around inside it, and nextt() cycles the model's form. Each of them ends in choose(), which
 * redraws the texts, icons and model from savedindex and transstate. The form carries over when
 * the kind changes.
 */
#include "progression/sumhelp.h"

#include <cmath>
#include <sstream>

#include "battle/battlesys.h"
#include "core/ygettconstant.h"
#include "gear/skillsdisc.h"
#include "heroes/mainhero.h"

namespace gm {

namespace {

constexpr int kForms = 3;
constexpr int kSortingOrder = 12;
constexpr float kModelScale = 0.6f;
constexpr int kFormText = 1102;

std::string plain(float v) {
    // Whole values print without decimals, so 120.0 gives "120" and 1.25 stays "1.25". The 1e9
    // bound keeps the cast inside int range; larger values, infinities and NaN go through the
    // stream.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<int>(v));
    std::ostringstream out;
    out.precision(7);
    out << v;
    return out.str();
}

}  // namespace

void sumhelp::multi(int m) {
    // Only the first kind of a grade group names a group.
    if (m < 0 || (m % 5 != 0) || m > kFirstX) return;
    multiplier = m;
    savedindex = m;
    choose();
}

void sumhelp::next() {
    // Groups hold five kinds, except the one at 40 with fifteen. In group 5 the order is 5 to 9,
    // then 5 again.
    const int last = multiplier == kFirstX ? kLastX : multiplier + 4;
    savedindex = savedindex < last ? savedindex + 1 : multiplier;
    choose();
}

void sumhelp::back() {
    // Stepping back from the first kind wraps to the last: 5 goes to 9, and 40 goes to 54.
    savedindex = savedindex > multiplier ? savedindex - 1 : (multiplier == kFirstX ? multiplier + 14 : multiplier + 4);
    choose();
}

void sumhelp::nextt() {
    transstate = transstate < kForms - 1 ? transstate + 1 : 0;
    // Forms count from 0 inside and from 1 on the label.
    if (showtlvl) showtlvl->setText((yget ? yget->gettext(kFormText) : std::string()) + std::to_string(transstate + 1));
    choose();
}

void sumhelp::choose() {
    const int k = savedindex;
    const hero* t = bm ? bm->gettemplate(k) : nullptr;
    auto label = [this](size_t i, std::string text) {
        if (i < showstats.size() && showstats[i]) showstats[i]->setText(std::move(text));
    };
    if (t) {
        label(0, t->heroname);
        label(1, plain(t->maxhealth));
        label(2, plain(t->dmg));
        label(3, plain(t->defence));
        label(4, plain(t->speed));
    }
    if (skill) {
        label(5, skill->skill1(k));
        label(6, skill->skill2(k));
        label(7, skill->skill3(k));
    }
    if (main) {
        const std::vector<std::string>* icons[] = {&main->skills1, &main->skills2, &main->skills3};
        for (size_t i = 0; i < 3 && i < skillsicons.size(); ++i)
            if (skillsicons[i] && k >= 0 && k < static_cast<int>(icons[i]->size()))
                skillsicons[i]->sprite = (*icons[i])[static_cast<size_t>(k)];
    }
    // The old model is removed before the check below, so a kind without a model for this form
    // leaves the stand empty instead of showing the previous hero.
    if (tempob) scene().destroy(tempob.get());
    tempob = nullptr;
    if (!t || transstate >= static_cast<int>(t->anis().size()) || !t->anis()[static_cast<size_t>(transstate)]) return;
    Object& copy = scene().instantiate(*t->anis()[static_cast<size_t>(transstate)], stand.get());
    copy.sortingOrder = kSortingOrder;
    copy.scale = {copy.scale.x * kModelScale, copy.scale.y * kModelScale, copy.scale.z * kModelScale};
    // Drops the offset copied from the template, which places the model at its parent's origin.
    copy.position = {};
    copy.setActive(true);
    tempob = ObjRef(copy);
}

}  // namespace gm

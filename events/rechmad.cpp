/*
 * Draws the recharge page and pays its packs in strict order. madnessrech is both the number of
 * tiers claimed and the index of the current one; open draws every row from it, and claim advances
 * it, redraws and hands out the goods. The page must have been opened once before a claim works,
 * since open fills reqs.
 */
#include "events/rechmad.h"

#include "core/database.h"
#include "core/herochoice.h"
#include "core/records.h"
#include "gear/inventory.h"
#include "platform/format.h"
#include "shops/Purchaser.h"

namespace gm {

// Language 0, also used when local is absent or too short, reads the English table and 3 the
// Turkish one; any other language or an index outside the table gives an empty text.
std::string rechmad::gettext(int x) const {
    const int lang = local && local->into.size() > 7 ? local->into[7] : 0;
    const std::vector<std::string>* table = lang == 0 ? &english : lang == 3 ? &turkish : nullptr;
    if (!table || x < 0 || static_cast<size_t>(x) >= table->size()) return {};
    return (*table)[static_cast<size_t>(x)];
}

void rechmad::open() {
    const float total = purch ? purch->rechargevalue : 0;
    if (reqs.empty()) {
        for (const rechargetier& t : tiers) reqs.push_back(t.threshold);
        if (title) title->setText(gettext(0));
        if (showrecharge) showrecharge->setText(gettext(1) + fmtPlain(total));
        if (help) help->setText(gettext(2));
        for (const ObjRef& b : cl())
            if (b)
                if (auto* l = b->getInChildren<Label>()) l->setText(gettext(3));
        for (const ObjRef& m : cld())
            if (m)
                if (auto* l = m->getInChildren<Label>()) l->setText(gettext(4));
    }
    // With madnessrech 2, rows 0 and 1 show their mark and row 2 its button if the total reaches
    // its threshold. Later rows show neither, even when the total already covers them.
    for (size_t i = 0; i < reqs.size(); ++i) {
        const int at = static_cast<int>(i);
        const ObjRef none;
        const ObjRef& button = i < cl().size() ? cl()[i] : none;
        const ObjRef& mark = i < cld().size() ? cld()[i] : none;
        if (at < madnessrech) {
            show(button, false);
            show(mark);
        } else if (at > madnessrech) {
            show(button, false);
            show(mark, false);
        } else {
            show(mark, false);
            show(button, total >= static_cast<float>(reqs[i]));
        }
    }
}

void rechmad::claim(int k) {
    // Only the current tier's pack can be claimed, and only once the page has its
    // thresholds: claim k pays pack k, so it must be the tier that advances.
    if (madnessrech < 0 || madnessrech >= static_cast<int>(reqs.size()) || k != madnessrech + 1) return;
    if (static_cast<size_t>(madnessrech) >= tiers.size()) return;
    const float total = purch ? purch->rechargevalue : 0;
    if (total < static_cast<float>(reqs[static_cast<size_t>(madnessrech)])) return;
    if (aud) aud->play();
    // k counts from 1: claim 3 needs madnessrech 2 and pays tiers[2]. The pack is picked by k
    // because madnessrech moves on before the goods are added.
    const goodslist& goods = tiers[static_cast<size_t>(k - 1)].goods;
    database::group together(data.get());
    madnessrech += 1;
    if (data) data->sendnormaldata("madnessrech", madnessrech);
    open();
    if (!inv) return;
    if (addgoods(*inv, purch.get(), goods) && heroc) heroc->updtvip();
    if (data) savegoods(*data, *inv, purch.get(), goods);
}

}  // namespace gm

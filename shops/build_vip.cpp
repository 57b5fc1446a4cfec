/*
 * Reads the VIP packs from shops.json into the vip and builds its screen, with one block per
 * level. Points and goods are stored in file order, so a pack, its claim control and its claimed
 * mark all share one index, one lower than the level's number. The level blocks are made only when
 * the screen is first needed, yet they must end up ahead of the claim sound that is added before
 * them.
 */
#include "shops/build_vip.h"

#include <string>

#include "core/build_helpers.h"
#include "core/build_screen.h"
#include "core/database.h"
#include "core/herochoice.h"
#include "gear/inventory.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"
#include "shops/Purchaser.h"
#include "shops/trade.h"
#include "shops/vip.h"

namespace gm {

namespace {

constexpr const char* kFile = "shops.json";

void readpacks(vip& v, const DataReader& packs) {
    // The screen makes exactly kPacks levels, so a shorter or longer list is refused.
    if (packs.size() != vip::kPacks) packs.fail("needs " + std::to_string(vip::kPacks) + " packs");
    for (size_t i = 0; i < packs.size(); ++i) {
        const DataReader p = packs.at(i);
        // Entries are appended, so both lists must be empty beforehand for the positions to match
        // the packs.
        v.packpoints.push_back(p.at("points").integer());
        const DataReader goods = p.at("goods");
        std::vector<std::pair<std::string, int>> list;
        for (size_t g = 0; g < goods.size(); ++g) {
            const DataReader e = goods.at(g);
            std::string key = e.at(0).text();
            // Each good is a pair of key and amount; the key is checked now, so that a wrong one
            // shows up while the file is read and not at a claim.
            if (!walletkey(key)) e.at(0).fail("no wallet counter \"" + key + "\"");
            list.emplace_back(std::move(key), e.at(1).integer());
        }
        // A pack without goods still adds an empty list, which keeps packgoods level with
        // packpoints.
        v.packgoods.push_back(std::move(list));
    }
}

}  // namespace

void buildVip(vip& v, database& data, inventory& inv, Purchaser& purch, herochoice& heroc) {
    readpacks(v, DataReader(kFile, v.object().scene().engine().data().load(kFile)).at("vip").at("packs"));
    v.inv = inv;
    v.data = data;
    v.purch = purch;
    v.heroc = heroc;

    Object& root = v.object();
    const Ref<vip> ref(v);
    v.notobf = hidden(root, "notobf");
    Object& screen = enteredscreen(root, ref, "VIP");

    v.showcrowns = label(screen, "showcrowns");
    v.showcrowns->object().add<Image>("icon-vip");

    // The levels are made when the screen is first shown or looked into, in their places
    // before the claim sound; the claim controls and marks shown meanwhile are kept for them.
    v.claims.reset(vip::kPacks);
    v.claimed.reset(vip::kPacks);
    // Counted before the sound is added, so this is the sound's own position. If it is 3, level1
    // goes to 3 and level2 to 4, each pushing the sound one further back.
    const int first = static_cast<int>(screen.madeChildren().size());
    v.claimaud = screen.addChild("claimaud").add<AudioSource>();
    screen.deferChildren([ref, first](Object& s) {
        if (!ref) return;
        // Entry k - 1 claims level k, so the table needs kPacks entries in level order.
        void (vip::*const packs[])() = {&vip::pack1, &vip::pack2, &vip::pack3, &vip::pack4, &vip::pack5,
                                        &vip::pack6, &vip::pack7, &vip::pack8, &vip::pack9, &vip::pack10};
        for (int k = 1; k <= vip::kPacks; ++k) {
            // A level's texts (bound from the panel's text list) and its claim, as one block.
            Object& level = s.addChild("level" + std::to_string(k));
            level.setSiblingIndex(first + k - 1);
            for (const char* part : {"title", "benefits", "required"}) label(level, part);
            Object& c = level.addChild("claim");
            ref->claims.made(static_cast<size_t>(k - 1), c);
            label(c, "text", "Claim");
            c.add<Button>(tapto(ref, [op = packs[k - 1]](vip& x) { (x.*op)(); }));
            ref->claimed.made(static_cast<size_t>(k - 1), level.addChild("claimed"));
        }
    });
}

}  // namespace gm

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
    if (packs.size() != vip::kPacks) packs.fail("needs " + std::to_string(vip::kPacks) + " packs");
    for (size_t i = 0; i < packs.size(); ++i) {
        const DataReader p = packs.at(i);
        v.packpoints.push_back(p.at("points").integer());
        const DataReader goods = p.at("goods");
        std::vector<std::pair<std::string, int>> list;
        for (size_t g = 0; g < goods.size(); ++g) {
            const DataReader e = goods.at(g);
            std::string key = e.at(0).text();
            if (!walletkey(key)) e.at(0).fail("no wallet counter \"" + key + "\"");
            list.emplace_back(std::move(key), e.at(1).integer());
        }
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

    void (vip::*const packs[])() = {&vip::pack1, &vip::pack2, &vip::pack3, &vip::pack4, &vip::pack5,
                                    &vip::pack6, &vip::pack7, &vip::pack8, &vip::pack9, &vip::pack10};
    for (int k = 1; k <= vip::kPacks; ++k) {
        // A level's texts (bound from the panel's text list) and its claim, as one block.
        Object& level = screen.addChild("level" + std::to_string(k));
        for (const char* part : {"title", "benefits", "required"}) label(level, part);
        Object& c = hidden(level, "claim");
        label(c, "text", "Claim");
        c.add<Button>(tapto(ref, [op = packs[k - 1]](vip& x) { (x.*op)(); }));
        v.claims.emplace_back(c);
        v.claimed.emplace_back(hidden(level, "claimed"));
    }
    v.claimaud = screen.addChild("claimaud").add<AudioSource>();
}

}  // namespace gm

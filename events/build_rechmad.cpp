/*
 * Loads the recharge tiers and texts from events.json into the component and builds its page.
 * buildRechmad() reads the data first, makes the fixed labels at once and leaves the tier rows to
 * a deferred step. That step reads the tiers back from the component and fills its claim buttons
 * and claimed marks in tier order, so position i in either list belongs to tier i.
 */
#include "events/build_rechmad.h"

#include <memory>
#include <string>
#include <vector>

#include "core/build_helpers.h"
#include "core/build_screen.h"
#include "core/database.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "events/goods.h"
#include "events/rechmad.h"
#include "platform/build.h"
#include "platform/datafiles.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/widgets.h"

namespace gm {

namespace {

std::vector<std::string> texts(const DataReader& list) {
    if (list.size() != 5) list.fail("needs 5 texts");
    std::vector<std::string> out;
    for (size_t i = 0; i < list.size(); ++i) out.push_back(list.at(i).text());
    return out;
}

}  // namespace

// The parsed table is shared between calls, while the component gets copies of its own, so
// changing r.tiers leaves the table as read.
void readrechmad(rechmad& r, DataFiles& files) {
    // Read once for each version of the file.
    struct table {
        std::vector<rechargetier> tiers;
        std::vector<std::string> english, turkish;
    };
    const nlohmann::json& doc = files.load("events.json");
    const auto made = madeOnce<table>(doc, [&] {
        const DataReader cfg = DataReader("events.json", doc).at("recharge");
        const DataReader tiers = cfg.at("tiers");
        if (tiers.size() != rechmad::kTiers) tiers.fail("needs " + std::to_string(rechmad::kTiers) + " tiers");
        auto t = std::make_shared<table>();
        for (size_t i = 0; i < tiers.size(); ++i) {
            const DataReader e = tiers.at(i);
            // The true lets readgoods() accept VIP points among a tier's goods.
            rechargetier tier{positive(e.at("threshold")), readgoods(e.at("goods"), true)};
            // Thresholds rise strictly: 100 then 250 passes, 100 then 100 fails on the second
            // entry. The first tier has nothing to compare with, hence the empty check before
            // back().
            if (!t->tiers.empty() && tier.threshold <= t->tiers.back().threshold)
                e.at("threshold").fail("must rise from tier to tier");
            t->tiers.push_back(std::move(tier));
        }
        t->english = texts(cfg.at("texts").at("en"));
        t->turkish = texts(cfg.at("texts").at("tr"));
        return t;
    });
    r.tiers = made->tiers;
    r.english = made->english;
    r.turkish = made->turkish;
}

void buildRechmad(rechmad& r, database& db, const Ref<data1>& local, const Ref<ygettconstant>& yget) {
    // Reading comes before any object is made, so a malformed file throws with the page still
    // unbuilt.
    readrechmad(r, r.scene().engine().data());
    r.purch = db.Purchaser;
    r.data = db;
    r.inv = db.inventory;
    r.heroc = db.heroc;
    r.local = local;
    const Ref<rechmad> ref(r);

    Object& root = r.object();
    Object& screen = enteredscreen(root, ref, "Recharge");
    r.title = label(screen, "title");
    r.showrecharge = label(screen, "showrecharge");
    r.help = label(screen, "help");
    r.aud = screen.addChild("aud").add<AudioSource>();
    // The tiers are made when the screen is first shown or its rows are read (open()).
    Object& list = screen.addChild("tiers");
    r.cl = {ObjRef(list), {}};
    r.cld = {ObjRef(list), {}};
    // The language is fixed now, so rows made later still name their goods in the language of the
    // build.
    list.deferChildren([ref, lang = goodslanguage(yget.get()), y = yget](Object& l) {
        if (!ref) return;
        rechmad& x = *ref;
        // The claim methods take no tier number, so row i picks its method here: row 0 calls
        // claim1, row 9 claim10.
        void (rechmad::*const claims[])() = {&rechmad::claim1, &rechmad::claim2, &rechmad::claim3, &rechmad::claim4,
                                             &rechmad::claim5, &rechmad::claim6, &rechmad::claim7, &rechmad::claim8,
                                             &rechmad::claim9, &rechmad::claim10};
        for (int i = 0; i < rechmad::kTiers; ++i) {
            const rechargetier& t = x.tiers[static_cast<size_t>(i)];
            Object& row = l.addChild("tier" + std::to_string(i));
            label(row, "goods", std::to_string(t.threshold) + ": " + goodstext(t.goods, y.get(), lang));
            Object& claim = hidden(row, "cl");
            claim.add<Button>(tapto(ref, [op = claims[i]](rechmad& z) { (z.*op)(); }));
            label(claim, "text", "Claim");
            x.cl.made.emplace_back(claim);
            Object& mark = hidden(row, "cld");
            label(mark, "text", "Claimed");
            x.cld.made.emplace_back(mark);
        }
    });
}

}  // namespace gm

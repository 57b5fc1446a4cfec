#include "social/giftcodes.h"

#include <climits>
#include <optional>
#include <utility>

#include "core/database.h"
#include "core/messagepanel.h"
#include "core/pathseg.h"
#include "core/records.h"
#include "core/ygettconstant.h"
#include "gear/inventory.h"
#include "gear/smallhero.h"

namespace gm {

int giftcodes::rewardindex(std::string_view key) {
    // Guild stones go by "guildstones"; the hero tickets of indexes 22, 23 and 27 are not
    // given by codes.
    if (key == "guildstones") return 25;
    for (int n = 0; n < inventory::kIndexed; ++n) {
        if (n == 22 || n == 23 || n == 25 || n == 27) continue;
        if (inventory::keyof(n) == key) return n;
    }
    return -1;
}

bool giftcodes::usable(const std::string& code) {
    if (utf8Length(code) < 2) return false;
    if (code.find_first_not_of(' ') == std::string::npos) return false;
    return code.find('/') == std::string::npos && !segmentError(code);
}

void giftcodes::refuse(int textnumber) {
    done();
    showmessage(shows, yget ? yget->gettext(textnumber) : std::string());
}

void giftcodes::done() {
    cancelInvoke("giveup");
    if (ban) ban->setActive(false);
}

void giftcodes::check() {
    // The wait panel stays up for the whole claim: a second claim cannot start meanwhile.
    if (ban && ban->activeSelf()) return;
    if (ban) ban->setActive(true);
    const std::string code = input ? input->text() : std::string();   // looked up exactly as typed
    if (!usable(code)) {
        refuse(1089);
        return;
    }
    // A read that fails or never answers writes nothing and lowers the wait panel.
    const int a = ++attempt_;
    invoke("giveup", kGiveUp, [this] {
        ++attempt_;
        done();
    });
    reference.child("giftcodes").child("codes").child(code).get(
        safe([this, a, code](const DbResult& r, const Snapshot& rewards) {
            if (a != attempt_) return;
            if (!r.completed()) return done();
            if (!rewards.exists()) return refuse(1089);
            flag(code).get(safe([this, a, code, rewards](const DbResult& r2, const Snapshot& claimed) {
                if (a != attempt_) return;
                if (!r2.completed()) return done();
                if (claimed.exists()) return refuse(1088);
                // The flag is set only while absent, so that two games of one account
                // claiming at once are paid once; the grants follow its commit.
                flag(code).transaction(
                    [](const Json& current) -> std::optional<Json> {
                        if (!current.is_null()) return std::nullopt;
                        return Json(1);
                    },
                    safe([this, a, code, rewards](const DbResult& r3, bool committed, const Snapshot&) {
                        if (a != attempt_) return;
                        if (!r3.completed()) return done();
                        if (!committed) return refuse(1088);
                        claim(code, rewards);
                    }));
            }));
        }));
}

DbRef giftcodes::flag(const std::string& code) const {
    const DbRef servers = reference.child("giftcodes").child("servers");
    const DbRef player = childseg(childseg(servers, inventory ? inventory->servername : std::string()),
                                  server ? server->stringo[0] : std::string());
    return childseg(player, code);
}

void giftcodes::claim(const std::string& code, const Snapshot& rewards) {
    (void)code;
    if (cl) cl->play();
    // The grants are stored together.
    database::group together(data.get());
    if (showrew) showrew->play();
    const std::vector<Ref<smallhero>>& rows = obs();
    int i = 0;
    for (const Snapshot& entry : rewards.children()) {
        const long long amount = entry.toInt();
        const Ref<smallhero> row = i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : Ref<smallhero>();
        if (row) {
            row->object().setActive(true);
            if (row->showlevel) row->showlevel->setText(std::to_string(amount));
        }
        const int n = rewardindex(entry.key());
        if (n >= 0 && inventory) {
            int& counter = *inventory->counterat(n);
            // Held at the counter's limits rather than wrapped.
            const long long sum = static_cast<long long>(counter) + amount;
            counter = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
            if (data) data->sendnormaldata(std::string(inventory::keyof(n)), counter);
            if (row && row->heroob)
                if (auto* img = row->heroob->get<Image>(); img && n < static_cast<int>(inventory->pics.size()))
                    img->sprite = inventory->pics[static_cast<size_t>(n)];
        }
        ++i;
    }
    together.close();
    for (size_t k = static_cast<size_t>(i); k < rows.size(); ++k)
        if (rows[k]) rows[k]->object().setActive(false);
    done();
}

}  // namespace gm

#pragma once
// The tile rows of the reward tracks (the battle pass and the funds).
#include <functional>
#include <string>

#include "gear/smallhero.h"
#include "platform/build.h"
#include "platform/widgets.h"

namespace gm {

// A confirmation dialog "name" (hidden) under `screen`: title and text labels (filled by the
// panel labels), what the offer holds ("worth", a count beside the goods' icon), the
// control `yesname` captioned `confirm` that closes the dialog and runs `buy`, and "close".
inline Object& confirmdialog(Object& screen, const std::string& name, const std::string& yesname,
                             const std::string& confirm, const std::string& goods, std::function<void()> buy) {
    Object& d = hidden(screen, name);
    d.addChild("title").add<Label>();
    d.addChild("text").add<Label>();
    Object& worth = d.addChild("worth");
    worth.add<Label>();
    worth.add<Image>("icon-" + goods);
    const ObjRef self(d);
    Object& yes = d.addChild(yesname);
    yes.add<Label>(confirm);
    yes.add<Button>([self, buy = std::move(buy)] {
        show(self, false);
        if (buy) buy();
    });
    Object& no = d.addChild("close");
    no.add<Label>("Close");
    no.add<Button>([self] { show(self, false); });
    return d;
}

// `tiers` tiles "tile0".. under `parent`, numbered in order, each showing `picture` with
// hidden heroob and cancelo marks and whatever `dress` adds; `parent` scrolls them. The
// tiles are made when the row is first shown or looked into: the tracks reach them through
// `parent` only.
inline ScrollView& tilerow(Object& parent, int tiers, const std::string& picture,
                           std::function<void(Object& tile, int tier)> dress = {}) {
    ScrollView& view = parent.add<ScrollView>();
    view.content = ObjRef(parent);
    parent.deferChildren([tiers, picture, dress = std::move(dress)](Object& row) {
        for (int i = 0; i < tiers; ++i) {
            Object& t = row.addChild("tile" + std::to_string(i));
            smallhero& tile = t.add<smallhero>();
            t.add<Image>(picture);
            tile.index = i;
            tile.heroob = hidden(t, "heroob");
            tile.cancelo = hidden(t, "cancelo");
            if (dress) dress(t, i);
        }
    });
    return view;
}

}  // namespace gm

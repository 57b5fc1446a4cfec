#pragma once
// A screen's wait panel over its database requests: raised with a request and lowered when
// the answer has been handled, when the request fails, or once it has stayed unanswered for
// 10 s; an answer that arrives after that is dropped, so nothing is written from it.
#include <set>
#include <string>

#include "platform/scene.h"

namespace gm {

class waitpanel {
public:
    static constexpr double kGiveUp = 10;

    ObjRef panel;

    // Raises the panel for a new request and returns its ticket; `owner` runs the give-up
    // (by the name `name`, one per panel of the owner).
    int raise(Component& owner, const std::string& name = "waitpanel") {
        show(panel);
        const int t = ++ticket_;
        owner.cancelInvoke(name);
        owner.invoke(name, kGiveUp, [this, t] {
            if (t == ticket_) lower();
        });
        return t;
    }
    // The answer of request `ticket` is still awaited.
    bool current(int ticket) const { return ticket == ticket_; }
    // Lowers the panel; answers of requests raised before are dropped.
    void lower() {
        ++ticket_;
        show(panel, false);
    }
    bool up() const { return shown(panel); }

private:
    int ticket_ = 0;
};

// A wait panel over several requests at once: up while any of them is unanswered. Each
// request gives up on its own after 10 s, and its answer after that is dropped.
class waitrequests {
public:
    static constexpr double kGiveUp = 10;

    // Raises `panel` for a new request and returns its number; `owner` runs the give-up.
    int raise(Component& owner, const ObjRef& panel) {
        const int id = ++last_;
        live_.insert(id);
        show(panel);
        owner.invoke("waitlimit", kGiveUp, [this, id, panel] { lower(id, panel); });
        return id;
    }
    // Request `id` is answered: false when it no longer held the panel up (it gave up).
    bool lower(int id, const ObjRef& panel) {
        if (!live_.erase(id)) return false;
        if (live_.empty()) show(panel, false);
        return true;
    }

private:
    int last_ = 0;
    std::set<int> live_;
};

}  // namespace gm

#pragma once
// What a player can reach: a control the front ends offer now. The terminal lists every
// shown control (one inside another too) and the window places each one it lists, so the
// terminal's screen is the measure; a hidden, disabled or covered control is refused first,
// with the reason a test can name.
#include <memory>
#include <string>

#include "platform/engine.h"

namespace gm {

class Captions;

class Reach {
public:
    explicit Reach(Engine& engine);
    ~Reach();
    Reach(const Reach&) = delete;
    Reach& operator=(const Reach&) = delete;

    // Why a player cannot use the control now ("is hidden (by 'mainob/x')", "is not on the
    // screen"...); empty when they can.
    std::string whyNot(const Object& control);

private:
    Engine& engine_;
    std::unique_ptr<Captions> captions_;   // the terminal's, read at the first question
    std::string captionsError_;
};

}  // namespace gm

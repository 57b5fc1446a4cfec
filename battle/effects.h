#pragma once
// Self-contained components of effect objects in the battle scene.
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"

namespace gm {

// Destroys its object `timer` seconds after it starts.
class customdest : public Comp<customdest> {
public:
    float timer = 0;
    void start() override;
};

// Destroys its object 2 s after it was created (floating battle texts).
class destroy : public Comp<destroy> {
public:
    void start() override { arm(); }
    // Starts the 2 s at once; the creator calls it so that no frame is lost.
    void arm();

private:
    bool armed_ = false;
};

// Plays the first particle effect below it when an animation event calls goes().
class AniPlay : public Comp<AniPlay> {
public:
    Ref<Particles> par;
    void start() override;
    void goes();
};

// Turns its object as the main camera is turned, every frame.
class BillBoard : public Comp<BillBoard> {
public:
    void update(float dt) override;
};

// Sets the texture offset of its renderer's material to the speeds times one physics step.
class New_UVScroller : public Comp<New_UVScroller> {
public:
    static constexpr float step = 0.02f;   // length of a physics step, seconds
    float speedx = 0, speedy = 0.5f;
    void update(float dt) override;
};

class tazo_rotate : public Comp<tazo_rotate> {
public:
    float rotate_x = 0, rotate_y = 0, rotate_z = 0;   // degrees per second
    void update(float dt) override;
};

// Steps through the looks below it: dnext() hides the current one and shows the next.
class testz : public Comp<testz> {
public:
    std::vector<Ref<Animator>> anis;
    int index = 0;
    void start() override;
    void dnext();
};

// A marker by which other components find a child object.
class empty : public Comp<empty> {};

}  // namespace gm

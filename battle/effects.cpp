#include "battle/effects.h"

namespace gm {

void customdest::start() {
    scene().destroy(&object(), timer);
}

void destroy::arm() {
    if (armed_) return;
    armed_ = true;
    scene().destroy(&object(), 2);
}

void AniPlay::start() {
    par = {};
    for (auto& ch : object().children())
        if (Particles* p = ch->getInChildren<Particles>()) {
            par = p;
            break;
        }
}

void AniPlay::goes() {
    if (par) par->play();
}

void BillBoard::update(float) {
    if (Camera* cam = scene().root().getInChildren<Camera>()) object().rotation = cam->object().rotation;
}

// The offset is set, never accumulated, so setting it each frame shows what each physics
// step would.
void New_UVScroller::update(float) {
    if (Renderer* r = object().get<Renderer>()) {
        r->offsetx = speedx * step;
        r->offsety = speedy * step;
    }
}

void tazo_rotate::update(float dt) {
    object().rotation.x += rotate_x * dt;
    object().rotation.y += rotate_y * dt;
    object().rotation.z += rotate_z * dt;
}

void testz::start() {
    anis.clear();
    for (auto& ch : object().children())
        for (Animator* a : ch->getAllInChildren<Animator>()) anis.emplace_back(a);
}

void testz::dnext() {
    // Past the last look there is nothing to show next: the last one stays.
    if (index < 0 || index + 1 >= static_cast<int>(anis.size())) return;
    auto look = [&](int i) { return anis[static_cast<size_t>(i)] ? anis[static_cast<size_t>(i)]->object().parent() : nullptr; };
    if (Object* p = look(index)) p->setActive(false);
    ++index;
    if (Object* p = look(index)) p->setActive(true);
}

}  // namespace gm

#pragma once
// Lair rooms.
#include "platform/scene.h"

namespace gm {

class klair : public Comp<klair> {
public:
    float klairchance = 0;    // whole number: lair entries left today
};

}  // namespace gm

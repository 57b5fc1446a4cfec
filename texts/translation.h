#pragma once
// The interface language: the language buttons store the choice in the local record,
// record it for the account and mark every panel for relabelling.
#include <array>

#include "core/records.h"
#include "platform/scene.h"

namespace gm {

class checko;

class translation : public Comp<translation> {
public:
    static constexpr int kPanels = 31;

    Ref<data1> local;
    Ref<checko> ch;
    std::array<bool, kPanels> translted{};   // panel i carries the texts of the current language

    void changelang(int y);
    void irruglars();
};

}  // namespace gm

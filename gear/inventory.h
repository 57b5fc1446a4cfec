#pragma once
// The inventory screen, which also holds the hub's wallet (core/wallet.h): a grid of the
// counters 0..30 with the name, source and use of the chosen one, and the open buttons of
// the consumables (gems books, idle scrolls, hero tickets, the magic book).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/wallet.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class database;
class heroinv;
class mainhero;
class skillsdisc;
class smallhero;
class ygettconstant;

class inventory : public Comp<inventory>, public wallet {
public:
    Ref<database> data;

    // --- the inventory screen ---
    ListRows<Ref<smallhero>> sm;          // cell N shows counter N; made when the panel is first shown
    Ref<AudioSource> aud;                 // a gems book or scroll used
    std::vector<Ref<Label>> showchoosen;  // detail labels: 0 count, 1 name, 2 source, 3 use
    Ref<Image> pic;                       // detail icon
    std::vector<std::string> pics;        // icons by counter index
    std::vector<std::string> bgs;         // background frames of reward tiles by number
    ObjRef openob;                        // the open buttons
    Ref<Animation> ani;                   // reward pop-up
    Ref<Image> pico;                      // its icon
    Ref<gm::skillsdisc> skilld;           // the hero catalogue
    Ref<Label> showamount;                // the pop-up's amount
    ObjRef shows;                         // the catalogue panel
    Ref<gm::mainhero> main;               // its error panel shows refusals
    ObjRef invob;                         // the inventory panel
    Ref<gm::heroinv> heroinv;
    Ref<AudioSource> aud2;                // the catalogue or the hero pick opened
    Ref<gm::ygettconstant> ygettconstant;
    ObjRef changeob, sumob;               // the catalogue's switch and summon confirms
    // Set when the scene is assembled: what scrolls take from the idle campaign (its hour
    // energy, then its accrual: tests replace it to see the stamp the accrual starts from)
    // and from the journey's time, and the hero pick dialog a magic book opens.
    std::function<void(int hours)> spendidle;
    Fn accrual;
    std::function<void(int64_t units)> spendjourney;
    Fn pickhero;

    void open();
    void choose(int N);
    void openbook();
    void openallbook();
    // The hero pick dialog's choice of roster slot `slot` for a magic-book switch.
    void switchhero(int slot);

private:
    std::string text(int n) const;
    int usable() const;   // counter index of the consumable named in detail label 1, or -1
    void use(int N, bool all);
    void gems(bool all);
    void scroll(int N, bool all);
    void ticket(int N);
    void magicbook();
    void refuse(int textnumber);
    template <class N>
    void notice(const N& n);
    void showcount(int N);
};

}  // namespace gm

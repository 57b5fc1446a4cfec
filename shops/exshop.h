#pragma once
// The exchange page: books into lava bars, upstar and transcend books to gold and back,
// quartz into medals (held exchanges, 0..7), and hero tickets back into lava bars (one a tap).
#include <vector>

#include "platform/media.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "shops/trade.h"

namespace gm {

class inventory;
class database;

class exshop : public Comp<exshop> {
public:
    static constexpr float kFirstRepeat = 0.5f;
    static constexpr float kRepeat = 0.05f;
    static constexpr int kMedals = 7;    // the quartz exchange saves every repeat

    Ref<AudioSource> buyaud;
    Ref<gm::inventory> inv;
    Ref<database> data;
    ObjRef error;                    // the error panel: animation and a text label
    bool lvlupspambool = false;
    int indexo = 0;
    float lvlupspam = 0;
    std::vector<Ref<Label>> showres;    // book1, book2, book3, gold, upstar, upform, quartz
    std::vector<trade> exchanges;       // scene data, by button index 0..7
    std::vector<trade> ticketz;         // scene data: A, S, SS, SSS and U tickets

    void open();
    void buylava1() { exchange(0); }
    void buylava2() { exchange(1); }
    void buylava3() { exchange(2); }
    void buygoldup() { exchange(3); }
    void buyupgold() { exchange(4); }
    void buytbookgold() { exchange(5); }
    void buygoldtbook() { exchange(6); }
    void buymedals();
    void buyticketa() { ticket(0); }
    void buytickets() { ticket(1); }
    void buyticketss() { ticket(2); }
    void buyticketsss() { ticket(3); }
    void buyticketu() { ticket(4); }

    void openlvlup(int xo);
    void closelvlup();
    void decidor();
    void update(float dt) override;

private:
    void exchange(int index);
    void ticket(int n);
    void refuse();
};

}  // namespace gm

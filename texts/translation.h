#pragma once
// The interface language. The scene is authored in English; in Turkish the fixed labels
// of each panel are rewritten from the panel label table the first time the panel is
// shown (after start or after a language change), the stray labels at once. The language
// buttons store the choice in the local record and record it for the account.
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/records.h"
#include "platform/datafiles.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "texts/owntexts.h"
#include "texts/paneltexts.h"

namespace gm {

class checko;
class ygettconstant;

class translation : public Comp<translation> {
public:
    static constexpr int kPanels = 31;
    static constexpr double kDelay = 1.0;   // the delayed start

    std::vector<ObjRef> parent = std::vector<ObjRef>(kPanels);   // panel i; empty: never labelled
    // The labels of list i + 1, by label number; a missing one is skipped.
    std::vector<std::vector<Ref<Label>>> texts = std::vector<std::vector<Ref<Label>>>(kPanels);
    std::vector<Ref<Label>> irrgaular;                            // the stray labels
    std::array<bool, kPanels> translted{};   // panel i carries the texts of the current language
    Ref<data1> local;
    Ref<checko> ch;
    bool go = false;
    Ref<gm::ygettconstant> ygettconstant;
    std::shared_ptr<const paneltexts> table;
    // The game's own texts: relabelled at each switch, and in Turkish as they show.
    std::shared_ptr<const owntexts> own;
    // A label of the binding file in rows not made yet (bindtexts), bound as they are made.
    struct waitingtext {
        int list = 0;
        int index = 0;
        ObjRef under;        // whose children are not made yet
        std::string rest;    // the path below it
        bool add = false;    // added if missing
    };
    std::vector<waitingtext> waiting;

    // Reads and checks the table (paneltexts.json and the files it names) and the game's own
    // texts (owntexts.json); throws
    // DataError naming the file, the list and the label.
    void load(DataFiles& files);
    // Makes `l` label `index` of list `list` (1..31): for panels that bind their labels as
    // they are built.
    void bind(int list, int index, Label& l);
    // Binds `l` as bind() does and writes it in the language the list's labels show now: for
    // a row made after its panel was labelled (rows made when first needed).
    void bindmade(int list, int index, Label& l);
    // Writes the English rows of list `list` into its bound labels: the scene's own texts.
    void author(int list);

    // For the children just made under `o` (rows made when first needed): binds the labels
    // waiting for them, then brings them to the game's own texts the last walk of the whole
    // scene wrote, as if they had been there then.
    void childrenmade(Object& o);

    void start() override;
    void update(float dt) override;
    void del();
    void changelang(int y);
    void irruglars();

    void trans1() { trans(1); }
    void trans2() { trans(2); }
    void trans3() { trans(3); }
    void trans4() { trans(4); }
    void trans5() { trans(5); }
    void trans6() { trans(6); }
    void trans7() { trans(7); }
    void trans8() { trans(8); }
    void trans9() { trans(9); }
    void trans10() { trans(10); }
    void trans11() { trans(11); }
    void trans12() { trans(12); }
    void trans13() { trans(13); }
    void trans14() { trans(14); }
    void trans15() { trans(15); }
    void trans16() { trans(16); }
    void trans17() { trans(17); }
    void trans18() { trans(18); }
    void trans19() { trans(19); }
    void trans20() { trans(20); }
    void trans22() { trans(22); }
    void trans24() { trans(24); }
    void trans25() { trans(25); }
    void trans26() { trans(26); }
    void trans27() { trans(27); }
    void trans28() { trans(28); }
    void trans29() { trans(29); }
    void trans30() { trans(30); }
    void trans31() { trans(31); }

    int language() const;

private:
    void trans(int n);
    void fillpanel(int n);
    // The game's own texts of the whole scene (hidden labels too when `all`) in the current
    // language; the labels of the panel label table keep theirs.
    void relabelown(bool all);
    bool tablelabel(const Label& l);
    // The language list i's labels were last written in, and the last one with texts.
    std::array<int, kPanels> shown_{}, lasttext_{};
    // The language of the last walk of the whole scene's own texts; -1 before the first. The
    // last walk alone decides what a text shows while no two English texts share a Turkish one
    // (the shipped table shares none).
    int walked_ = -1;
    std::unordered_set<const Label*> bound_;   // the table's labels, gathered at first use
    bool gathered_ = false;
    std::string culture() const;
};

}  // namespace gm

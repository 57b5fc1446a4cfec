#pragma once
// The interface language: the language buttons store the choice in the local record,
// record it for the account and mark every panel for relabelling. A panel's fixed labels
// are written in the chosen language the first time the panel is shown after start-up or
// after a change, from the panel label table (paneltexts.json).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/datafiles.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class checko;
class ygettconstant;

class translation : public Comp<translation> {
public:
    static constexpr int kPanels = 31;
    static constexpr const char* kFile = "paneltexts.json";

    Ref<data1> local;
    Ref<checko> ch;
    std::array<bool, kPanels> translted{};   // panel i carries the texts of the current language
    std::vector<ObjRef> parent = std::vector<ObjRef>(kPanels);   // root of panel i
    // The label list of panel i is texts[i] (list i + 1); entries may be empty.
    std::vector<std::vector<Ref<Label>>> texts = std::vector<std::vector<Ref<Label>>>(kPanels);
    bool go = false;          // set by the delayed start; enables the panel check

    // Reads and checks the table; throws DataError naming the file and the entry.
    void load(DataFiles& files);
    // Makes `l` label `index` of list `list` (1..31).
    void bind(int list, int index, Label& l);
    // Writes the English rows of list `list` into its labels: the scene's own texts.
    void author(int list);

    void start() override;
    void update(float dt) override;
    void del();
    void changelang(int y);
    void irruglars();

    // Fill routines of the lists that have rows, by list number.
    void trans2() { fill(2); }
    void trans8() { fill(8); }
    void trans10() { fill(10); }
    void trans24() { fill(24); }
    void trans26() { fill(26); }
    void trans27() { fill(27); }

    // One row of the table: a fixed text per language written into one label or a set, a
    // run ("DUNGEON " + k over every `step`-th label), or a copy of a lower label.
    struct row {
        std::vector<int> labels;
        std::string en, tr;
        int first = -1, step = 1;   // a run: the number of its first label, the label step
        int copy = -1;              // a copy: the label copied
    };

private:
    void fill(int list);
    void write(int list, int language);
    Label* at(int list, int index) const;
    // Rows by list number; shared by copies of the component.
    std::shared_ptr<const std::map<int, std::vector<row>>> rows_;
};

}  // namespace gm

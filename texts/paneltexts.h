#pragma once
// The table of panel labels: for each label list (the stray labels and lists 1 to 31),
// the rows that write its labels in English, in Turkish or in every language, each a text
// joined from pieces. Read from the files that paneltexts.json names and checked at start.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class DataFiles;

struct textpart {
    enum class kind { fixed, numbered, capitals, label } what = kind::fixed;
    std::string text;     // fixed
    int number = 0;       // the numbered text, or the source label
};

struct textrow {
    enum class phase { all, en, tr } when = phase::en;
    int label = 0;
    std::vector<textpart> parts;
};

struct textlist {
    std::string name;               // "stray" or "1" .. "31"
    std::string file;               // where it was read
    int labels = 0;                 // capacity: the list holds at least this many labels
    std::vector<int> unwritten;     // labels no row writes
    int written = -1;               // labels written; -1: capacity minus unwritten
    int everylanguage = 0;          // rows of the every-language phase
    std::vector<textrow> rows;      // in fill order
    std::vector<std::vector<size_t>> rowsof;   // by label inside the capacity: its rows' indexes
    std::vector<char> copied;       // by label: 1 where a row copies it

    // The rows that write `label`, in fill order (none outside the capacity).
    const std::vector<size_t>& rowsoflabel(int label) const;
};

class paneltexts {
public:
    static constexpr const char* kIndex = "paneltexts.json";
    static constexpr int kLists = 31;

    // Reads every list and checks it (see problems()); throws DataError naming the file,
    // the list and the label of the first problem.
    static std::shared_ptr<const paneltexts> load(DataFiles& files);

    // The list "stray", or "1" .. "31"; null when the table has none.
    const textlist* list(const std::string& name) const;
    const textlist* list(int n) const { return list(std::to_string(n)); }

    // What is wrong with the table, one line per problem ("file: list N label L: ..."):
    // the written labels against capacity, unwritten labels and counts; copies and joins
    // that name a label not written earlier by a lower index; labels with an English row
    // but no Turkish one or the other way round.
    std::vector<std::string> problems() const;

    std::vector<textlist> lists;
};

// The text a row writes. `labels` are the list's labels (a missing one reads as empty),
// `numbered` looks a text number up in the language being written, `culture` gives the
// case rules of capitals.
std::string rowtext(const textrow& row, const std::vector<Ref<Label>>& labels,
                    const std::function<std::string(int)>& numbered, const std::string& culture);

// Writes the rows of one fill into `labels`: the every-language rows, then those of
// `language` (0 English, 3 Turkish; any other writes none and empties the every-language
// labels), each in table order. A row whose label is missing is skipped. Returns how many
// writes were made.
int fill(const textlist& list, const std::vector<Ref<Label>>& labels, int language,
         const std::function<std::string(int)>& numbered, const std::string& culture);

}  // namespace gm

#pragma once
// Binds the panel label table to this scene (panelbinding.json): each list's panel
// (translation::parent) and its labels, by path. A panel or label the scene does not have
// (yet) is skipped; a label path marked "+" is added (its missing parents hidden); a path
// starting with "/" is from the scene root. Bound labels are given their English rows, so
// that the scene as built shows what an English fill would write.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class translation;
class ygettconstant;

struct textbinding {
    std::string list;                 // "stray" or "1" .. "31"
    std::string panel;                // from the root; empty for the stray labels
    // One name of a label's path: where it sits in the path (after a leading "/") and the
    // prefix it ends, numbered across the binding, so that labels sharing a prefix look it
    // up once.
    struct step {
        size_t at = 0, size = 0;
        size_t node = 0;
    };
    struct label {
        int index = 0;
        std::string path;             // below the panel (the root for the stray labels)
        bool add = false;
        std::vector<step> steps;
        bool plain = false;           // no empty names in the path
        bool rooted = false;          // the path starts with "/"
    };
    std::vector<label> labels;
    size_t nodes = 0;                 // prefixes of the labels' paths
};

// The bindings of the data file; throws DataError naming the entry.
// Read once for each version of the file.
std::shared_ptr<const std::vector<textbinding>> readbindings(class DataFiles& files);

// Labels in rows made when first needed wait for their rows (translation::waiting), unless
// other rows copy them.
void bindtexts(Scene& scene, translation& t, const Ref<ygettconstant>& yget);
// Binds the waiting labels whose rows were made since, each written as its list's fills left
// its labels.
void bindwaiting(translation& t);

// What is wrong with the bindings in a built scene (a file binding naming no label; a
// label the translation holds, from the file or bound by its panel, that shows other than
// its English row; a bound row copying an unbound label), and, in `unbound`, one line per
// list with the rows no label takes. Makes every row made when first needed.
std::vector<std::string> bindingproblems(Scene& scene, const translation& t, std::vector<std::string>* unbound);

}  // namespace gm

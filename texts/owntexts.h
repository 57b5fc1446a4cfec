#pragma once
// The game's own texts beside the panel label table: what the scene shows in English with
// its Turkish text, a whole number written "{n}" ("Level {n}") and a text filled in as the
// game runs "{name}" (a file, an e-mail). A label whose whole text is one of them is shown
// in the player's language.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datafiles.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class owntexts {
public:
    // Reads data/owntexts.json; throws DataError naming the entry that is wrong.
    static std::shared_ptr<const owntexts> load(DataFiles& files);

    // `text` in Turkish (to English when `turkish` is false) where it is one of the texts,
    // its numbers kept; nothing for any other text.
    std::optional<std::string> into(std::string_view text, bool turkish) const;

    // Relabels every label under `from` (hidden ones too when `all`) in that language, but
    // those `skip` names, and those of children not made yet.
    void relabel(Object& from, bool turkish, bool all, const std::function<bool(const Label&)>& skip = {}) const;

    size_t size() const { return en_.size(); }

private:
    static std::shared_ptr<const owntexts> read(const nlohmann::json& doc);
    // A text with names filled in: its literal runs around the names, in order.
    struct pattern {
        std::vector<std::string> runs;     // one more than names
        std::vector<std::string> names;
        std::string other;                 // the other language's text with the same names
    };
    static std::optional<std::string> fit(const pattern& p, std::string_view text);

    // Texts by their shape (numbers as "{n}"), to the other language's shape.
    std::unordered_map<std::string, std::string> en_, tr_;
    std::vector<pattern> enp_, trp_;
};

}  // namespace gm

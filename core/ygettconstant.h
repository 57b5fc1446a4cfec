#pragma once
// The numbered text table: every refusal, status line and piece of a composed line the
// game shows, by number, in English or Turkish. The texts are scene data (texts.json).
#include <map>
#include <memory>
#include <string>

#include "core/records.h"
#include "platform/datafiles.h"

namespace gm {

class ygettconstant : public Comp<ygettconstant> {
public:
    static constexpr const char* kFile = "texts.json";
    static constexpr int kEnglish = 0;
    static constexpr int kTurkish = 3;

    Ref<data1> local;   // the language is element 7 of `local->into`

    // Reads and checks both tables; throws DataError naming the file and the entry.
    // Copies of the component share the tables.
    void load(DataFiles& files);

    // Text N in the current language; empty for a number without a text, for any
    // language other than English and Turkish, and before the tables are loaded.
    std::string gettext(int N) const;
    // Text N in a given language, whatever the local record says.
    std::string gettext(int N, int language) const;

private:
    struct tables {
        std::map<int, std::string> english, turkish;
    };
    static std::shared_ptr<const tables> read(const nlohmann::json& doc);
    std::shared_ptr<const tables> tables_;
};

}  // namespace gm

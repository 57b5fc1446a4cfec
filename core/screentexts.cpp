/*
 * Finds a text in screens.json by its slash-separated path and fills in the support address from
 * settings.json.
 */
#include "core/screentexts.h"

#include "platform/datafiles.h"

namespace gm {

namespace {
constexpr const char* kFile = "screens.json";
constexpr const char* kSettings = "settings.json";
}

std::string fillin(std::string text, std::string_view name, std::string_view value) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search resumes behind the inserted value, so a value that contains the mark itself
    // cannot make the loop endless.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

std::string screentext(DataFiles& files, std::string_view path) {
    DataReader r(kFile, files.load(kFile));
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // For "update/text" the first round steps into "update"; the second finds no further
        // slash, takes "text" and ends the loop.
        r = r.at(std::string(path.substr(start, slash == std::string_view::npos ? slash : slash - start)));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The support address is a setting, shared with the panel labels that name it.
    return fillin(r.text(), "support", DataReader(kSettings, files.load(kSettings)).at("support").text());
}

}  // namespace gm

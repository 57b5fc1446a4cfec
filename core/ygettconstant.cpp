/*
 * Builds the text tables from the numbered entries of the file and looks texts up in them. load
 * assigns tables_ only after read has accepted every entry, so an error leaves the earlier tables
 * in use. The one-argument gettext takes the language from the local record and passes it to the
 * other.
 */
#include "core/ygettconstant.h"

#include <charconv>

namespace gm {

namespace {

// A text number as written in the file: plain decimal digits without leading zeros, so
// that no two keys can name the same number.
bool parseNumber(const std::string& key, int& n) {
    // A lone "0" passes, "07" does not.
    if (key.empty() || (key.size() > 1 && key[0] == '0')) return false;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key has to be used up, which refuses "12a"; "-3" parses but fails the sign test,
    // and a number too large for int sets ec.
    return ec == std::errc() && end == key.data() + key.size() && n >= 0;
}

}  // namespace

void ygettconstant::load(DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    tables_ = madeOnce<tables>(doc, [&] { return read(doc); });
}

std::shared_ptr<const ygettconstant::tables> ygettconstant::read(const nlohmann::json& doc) {
    DataReader texts = DataReader(kFile, doc).at("texts");
    if (!texts.raw().is_object()) texts.fail("expected numbered entries");
    auto t = std::make_shared<tables>();
    for (const auto& item : texts.raw().items()) {
        DataReader entry = texts.at(item.key());
        int n = 0;
        if (!parseNumber(item.key(), n)) entry.fail("the key must be a text number");
        if (!entry.raw().is_object()) entry.fail("expected {\"en\": ..., \"tr\": ...}");
        for (const auto& lang : entry.raw().items())
            if (lang.key() != "en" && lang.key() != "tr") entry.fail("unknown language \"" + lang.key() + "\"");
        if (!entry.has("en") && !entry.has("tr")) entry.fail("no text in either language");
        // An entry may have one language only. Its number is then absent from the other map, and
        // gettext gives an empty text instead of falling back.
        if (entry.has("en")) t->english[n] = entry.at("en").text();
        if (entry.has("tr")) t->turkish[n] = entry.at("tr").text();
    }
    return t;
}

std::string ygettconstant::gettext(int N) const {
    if (!local) return {};
    const auto& into = local->into;
    // A record with fewer than eight values is read as English.
    return gettext(N, into.size() > 7 ? into[7] : kEnglish);
}

std::string ygettconstant::gettext(int N, int language) const {
    if (!tables_) return {};
    const std::map<int, std::string>* table = nullptr;
    if (language == kEnglish) table = &tables_->english;
    else if (language == kTurkish) table = &tables_->turkish;
    else return {};
    auto it = table->find(N);
    return it == table->end() ? std::string() : it->second;
}

}  // namespace gm

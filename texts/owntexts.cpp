#include "texts/owntexts.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "platform/widgets.h"

namespace gm {

namespace {

constexpr const char* kFile = "owntexts.json";
constexpr std::string_view kNumber = "{n}";

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text with each run of digits as "{n}", and the runs in order.
std::string shape(std::string_view text, std::vector<std::string_view>* numbers) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!digit(text[i])) {
            out += text[i++];
            continue;
        }
        const size_t from = i;
        while (i < text.size() && digit(text[i])) ++i;
        if (numbers) numbers->push_back(text.substr(from, i - from));
        out += kNumber;
    }
    return out;
}

size_t places(std::string_view s) {
    size_t n = 0;
    for (size_t at = s.find(kNumber); at != std::string_view::npos; at = s.find(kNumber, at + kNumber.size())) ++n;
    return n;
}

// The names "{name}" of a text other than {n}, in order; `runs` gets the text around them.
std::vector<std::string> namesof(const std::string& s, std::vector<std::string>* runs, bool withn = false) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
        const size_t end = s.find('}', at);
        if (end == std::string::npos) break;
        const std::string name = s.substr(at + 1, end - at - 1);
        if (name.empty() || (name == "n" && !withn) ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            continue;
        if (runs) runs->push_back(s.substr(from, at - from));
        out.push_back(name);
        from = end + 1;
        at = end;
    }
    if (runs) runs->push_back(s.substr(from));
    return out;
}

// Children not made yet are passed over: they are relabelled as they are made
// (translation::childrenmade), so that a walk of every label costs no hidden list its rows.
void walk(Object& o, bool all, const std::function<void(Label&)>& each) {
    if (!all && !o.activeSelf()) return;
    if (Label* l = o.get<Label>()) each(*l);
    for (auto& c : o.madeChildren()) walk(*c, all, each);
}

}  // namespace

std::shared_ptr<const owntexts> owntexts::load(DataFiles& files) {
    const nlohmann::json& doc = files.load(kFile);
    return madeOnce<owntexts>(doc, [&] { return read(doc); });
}

std::shared_ptr<const owntexts> owntexts::read(const nlohmann::json& doc) {
    auto t = std::make_shared<owntexts>();
    const DataReader root(kFile, doc);
    const DataReader list = root.at("texts");
    for (size_t i = 0; i < list.size(); ++i) {
        const DataReader e = list.at(i);
        if (e.size() != 2) e.fail("expected [\"English\", \"Turkish\"]");
        const std::string en = e.at(0).text(), tr = e.at(1).text();
        if (en.empty() || tr.empty()) e.fail("an empty text");
        for (const std::string& s : {en, tr}) {
            // Digits stand only for numbers filled in.
            if (shape(s, nullptr) != s) e.fail("\"" + s + "\" holds digits: write a number as {n}");
        }
        if (places(en) != places(tr)) e.fail("\"" + en + "\" and \"" + tr + "\" hold different numbers of {n}");
        if (en == tr) e.fail("\"" + en + "\" reads the same in both languages");
        std::vector<std::string> names = namesof(en, nullptr);
        if (!names.empty()) {
            std::vector<std::string> sorted = namesof(en, nullptr, true), other = namesof(tr, nullptr, true);
            std::sort(sorted.begin(), sorted.end());
            std::sort(other.begin(), other.end());
            if (sorted != other) e.fail("\"" + en + "\" and \"" + tr + "\" fill in different names");
            pattern a, b;
            // Beside names, a number is one more name.
            a.names = namesof(en, &a.runs, true);
            b.names = namesof(tr, &b.runs, true);
            for (const pattern* p : {&a, &b})
                for (size_t k = 1; k + 1 < p->runs.size(); ++k)
                    if (p->runs[k].empty()) e.fail("two names stand side by side");
            a.other = tr;
            b.other = en;
            t->enp_.push_back(std::move(a));
            t->trp_.push_back(std::move(b));
            continue;
        }
        if (!t->en_.emplace(en, tr).second) e.fail("\"" + en + "\" is listed twice");
        // A Turkish text shared by two English ones goes back to the first.
        t->tr_.emplace(tr, en);
    }
    return t;
}

std::optional<std::string> owntexts::fit(const pattern& p, std::string_view text) {
    // Each run in turn; a name takes what lies between two runs.
    if (!text.starts_with(p.runs.front()) || !text.ends_with(p.runs.back())) return std::nullopt;
    if (text.size() < p.runs.front().size() + p.runs.back().size()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> values;
    size_t at = p.runs.front().size();
    const size_t end = text.size() - p.runs.back().size();
    for (size_t k = 0; k < p.names.size(); ++k) {
        size_t next = end;
        if (k + 1 < p.names.size()) {
            next = text.find(p.runs[k + 1], at);
            if (next == std::string_view::npos || next > end) return std::nullopt;
        }
        if (next <= at) return std::nullopt;
        values.emplace_back(p.names[k], std::string(text.substr(at, next - at)));
        at = next + (k + 1 < p.names.size() ? p.runs[k + 1].size() : 0);
    }
    std::string out = p.other;
    for (const auto& [name, value] : values) {
        const std::string place = "{" + name + "}";
        if (size_t w = out.find(place); w != std::string::npos) out.replace(w, place.size(), value);
    }
    return out;
}

std::optional<std::string> owntexts::into(std::string_view text, bool turkish) const {
    const auto& table = turkish ? en_ : tr_;
    if (text.empty()) return std::nullopt;
    std::vector<std::string_view> numbers;
    const auto it = table.find(shape(text, &numbers));
    if (it == table.end()) {
        for (const pattern& p : turkish ? enp_ : trp_)
            if (std::optional<std::string> out = fit(p, text)) return out;
        return std::nullopt;
    }
    std::string out = it->second;
    size_t n = 0;
    for (size_t at = out.find(kNumber); at != std::string::npos && n < numbers.size(); at = out.find(kNumber, at)) {
        out.replace(at, kNumber.size(), numbers[n]);
        at += numbers[n++].size();
    }
    return out;
}

void owntexts::relabel(Object& from, bool turkish, bool all, const std::function<bool(const Label&)>& skip) const {
    walk(from, all, [&](Label& l) {
        // Each frame's pass reads only texts changed since it last read them; a pass over
        // everything (a switch of language) reads them all.
        if (!all && l.readSinceChange(turkish)) return;
        if (!l.playerText()) {
            // A label a panel's list writes may be bound later or no longer: asked each time.
            if (skip && skip(l)) return;
            if (std::optional<std::string> t = into(l.text(), turkish)) l.setText(std::move(*t));
        }
        l.markRead(turkish);
    });
}

}  // namespace gm

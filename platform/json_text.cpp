#include "platform/json_text.h"

#include <cstdint>
#include <vector>

#include "platform/json_read.h"

namespace gm {

namespace {

// Builds the tree from the library's events in one pass over the text, and stops at the
// first level too deep or number too wide: a value is added only once its level is known
// to be allowed, so what is built never nests deeper than the limit. (The library's
// events keep their own state off the call stack.)
class Reader : public nlohmann::json_sax<nlohmann::json> {
public:
    Reader(size_t maxDepth, bool readOn) : max_(maxDepth), readOn_(readOn) {}
    nlohmann::json root;
    std::string error, wideError;

    bool null() override { return put(nullptr); }
    bool boolean(bool b) override { return put(b); }
    bool number_integer(number_integer_t n) override { return put(n); }
    bool number_unsigned(number_unsigned_t n) override {
        if (n > static_cast<number_unsigned_t>(INT64_MAX) && !wide(std::to_string(n))) return false;
        return put(n);
    }
    bool number_float(number_float_t f, const string_t& s) override {
        // A literal without fraction or exponent that the library had to read as floating.
        if (s.find_first_of(".eE") == string_t::npos && !wide(s)) return false;
        return put(f);
    }
    bool string(string_t& s) override { return put(std::move(s)); }
    bool binary(binary_t& b) override { return put(nlohmann::json::binary(std::move(b))); }
    bool start_object(std::size_t) override { return enter(nlohmann::json::value_t::object); }
    bool key(string_t& k) override {
        // A repeated key keeps its last value, as the library's own reader does.
        slot_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(nlohmann::json::value_t::array); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        // The library's messages start with its own tag: "[json.exception.parse_error.101] ".
        if (const size_t cut = error.find("] "); error.starts_with("[json.exception") && cut != std::string::npos)
            error.erase(0, cut + 2);
        return false;
    }

private:
    // Where the next value goes: the root, the end of the open array, or the slot of the
    // open object's last key.
    nlohmann::json* place(nlohmann::json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        nlohmann::json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool put(nlohmann::json v) {
        place(std::move(v));
        return true;
    }
    bool enter(nlohmann::json::value_t kind) {
        if (open_.size() >= max_) {
            error = "JSON nested deeper than " + std::to_string(max_) + (max_ == 1 ? " level" : " levels");
            return false;
        }
        open_.push_back(place(nlohmann::json(kind)));
        return true;
    }
    bool leave() {
        open_.pop_back();
        return true;
    }
    bool wide(const std::string& literal) {
        const std::string why = "the whole number " + literal + " is outside the 64-bit range";
        if (!readOn_) {
            error = why;
            return false;
        }
        if (wideError.empty()) wideError = why;
        return true;
    }
    size_t max_;
    bool readOn_;
    std::vector<nlohmann::json*> open_;   // the arrays and objects not closed yet
    nlohmann::json* slot_ = nullptr;
};

}  // namespace

std::optional<std::string> readJsonText(std::string_view text, size_t maxDepth, nlohmann::json& out, bool* wide) {
    // Most texts are plain: read at once, and carefully only when the quick reader leaves one.
    if (auto quick = readJsonStrictlyQuickly(text, maxDepth)) {
        out = std::move(*quick);
        return std::nullopt;
    }
    return readJsonTextCarefully(text, maxDepth, out, wide);
}

std::optional<std::string> readJsonTextCarefully(std::string_view text, size_t maxDepth, nlohmann::json& out,
                                                 bool* wide) {
    Reader read(maxDepth, wide != nullptr);
    if (!nlohmann::json::sax_parse(text, &read)) return read.error.empty() ? "not JSON" : read.error;
    out = std::move(read.root);
    if (!read.wideError.empty()) {
        *wide = true;
        return read.wideError;
    }
    return std::nullopt;
}

}  // namespace gm

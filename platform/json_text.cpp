#include "platform/json_text.h"

#include <cstdint>

namespace gm {

namespace {

// Walks the text without building anything (the library's event parser keeps its own
// state off the call stack) and stops at the first level too deep or number too wide.
class Checker : public nlohmann::json_sax<nlohmann::json> {
public:
    Checker(size_t maxDepth, bool readOn) : max_(maxDepth), readOn_(readOn) {}
    std::string error, wideError;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t n) override {
        if (n <= static_cast<number_unsigned_t>(INT64_MAX)) return true;
        return wide(std::to_string(n));
    }
    bool number_float(number_float_t, const string_t& s) override {
        // A literal without fraction or exponent that the library had to read as floating.
        if (s.find_first_of(".eE") == string_t::npos) return wide(s);
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        // The library's messages start with its own tag: "[json.exception.parse_error.101] ".
        if (const size_t cut = error.find("] "); error.starts_with("[json.exception") && cut != std::string::npos)
            error.erase(0, cut + 2);
        return false;
    }

private:
    bool enter() {
        if (++depth_ <= max_) return true;
        error = "JSON nested deeper than " + std::to_string(max_) + (max_ == 1 ? " level" : " levels");
        return false;
    }
    bool leave() {
        --depth_;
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
    size_t depth_ = 0;
};

}  // namespace

std::optional<std::string> readJsonText(std::string_view text, size_t maxDepth, nlohmann::json& out, bool* wide) {
    Checker check(maxDepth, wide != nullptr);
    if (!nlohmann::json::sax_parse(text, &check)) return check.error.empty() ? "not JSON" : check.error;
    out = nlohmann::json::parse(text, nullptr, false);
    if (out.is_discarded()) return std::string("not JSON");
    if (!check.wideError.empty()) {
        *wide = true;
        return check.wideError;
    }
    return std::nullopt;
}

}  // namespace gm

#include "platform/json_read.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

// Not RAPIDJSON_SSE2: rapidjson 1.1's sixteen-byte scan of texts read in place lets a raw
// control character through.
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

namespace gm {

namespace {

using Json = nlohmann::json;

// Builds the document as the values come. A key given twice keeps its last value, as
// nlohmann's parser does.
struct Builder {
    Json root;
    std::vector<Json*> open;     // the objects and arrays being filled
    std::string key;
    bool odd = false;            // a text that nlohmann refuses: it says why
    // Text from outside: deeper levels and whole numbers past 64 bits are the careful
    // reader's to refuse, or to read and report.
    size_t maxDepth = SIZE_MAX;
    bool narrow = false;

    bool put(Json&& v) {
        if (open.empty()) {
            root = std::move(v);
            return true;
        }
        Json& at = *open.back();
        if (at.is_array()) at.get_ref<Json::array_t&>().push_back(std::move(v));
        else at.get_ref<Json::object_t&>()[key] = std::move(v);
        return true;
    }
    bool begin(Json&& v) {
        if (open.size() >= maxDepth) return !(odd = true);
        if (open.empty()) {
            root = std::move(v);
            open.push_back(&root);
            return true;
        }
        Json& at = *open.back();
        Json* made;
        if (at.is_array()) {
            auto& a = at.get_ref<Json::array_t&>();
            a.push_back(std::move(v));
            made = &a.back();
        } else {
            made = &(at.get_ref<Json::object_t&>()[key] = std::move(v));
        }
        open.push_back(made);
        return true;
    }
    bool end() {
        open.pop_back();
        return true;
    }
    // rapidjson writes a lone surrogate escape ("\udc00") as bytes that are not UTF-8.
    static bool surrogate(const char* s, rapidjson::SizeType n) {
        for (rapidjson::SizeType i = 0; i + 1 < n; ++i)
            if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) return true;
        return false;
    }

    bool Null() { return put(Json(nullptr)); }
    bool Bool(bool b) { return put(Json(b)); }
    bool Int(int i) { return put(Json(static_cast<Json::number_integer_t>(i))); }
    bool Uint(unsigned u) { return put(Json(static_cast<Json::number_unsigned_t>(u))); }
    bool Int64(int64_t i) { return put(Json(static_cast<Json::number_integer_t>(i))); }
    bool Uint64(uint64_t u) { return put(Json(static_cast<Json::number_unsigned_t>(u))); }
    bool Double(double d) { return put(Json(d)); }
    // Numbers come as their text (rapidjson's own exact conversion misreads some, such as
    // 40e44): whole ones as nlohmann reads them, the rest correctly rounded, as strtod does.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
            if (*s == '-') {
                int64_t i = 0;
                if (auto r = std::from_chars(s, end, i); r.ec == std::errc() && r.ptr == end)
                    return put(Json(static_cast<Json::number_integer_t>(i)));
            } else {
                uint64_t u = 0;
                if (auto r = std::from_chars(s, end, u); r.ec == std::errc() && r.ptr == end) {
                    if (narrow && u > static_cast<uint64_t>(INT64_MAX)) return !(odd = true);
                    return put(Json(static_cast<Json::number_unsigned_t>(u)));
                }
            }
            // Past 64 bits: nlohmann reads it as floating; text from outside is refused.
            if (narrow) return !(odd = true);
        }
        double d = 0;
        if (auto r = std::from_chars(s, end, d); r.ec != std::errc() || r.ptr != end) return !(odd = true);
        return put(Json(d));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (surrogate(s, n)) return !(odd = true);
        return put(Json(std::string(s, n)));
    }
    bool StartObject() { return begin(Json(Json::value_t::object)); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (surrogate(s, n)) return !(odd = true);
        key.assign(s, n);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return end(); }
    bool StartArray() { return begin(Json(Json::value_t::array)); }
    bool EndArray(rapidjson::SizeType) { return end(); }
};

// Whether `text` is UTF-8 throughout, with no NUL: rapidjson's own check reads slowly, and
// its string stream ends at a NUL.
bool plainUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Eight ASCII bytes at a time, none of them NUL.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            constexpr uint64_t kLow = 0x0101010101010101, kHigh = 0x8080808080808080;
            if (((w | ((w - kLow) & ~w)) & kHigh) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c - 1 < 0x7F) {
            ++p;
            continue;
        }
        int n = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
        else return false;   // NUL, a continuation byte or a byte no UTF-8 uses
        if (end - p <= n) return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        p += n + 1;
    }
    return true;
}

template <unsigned kFlags>
std::optional<Json> readWith(std::string_view text, Builder& b) {
    // nlohmann's parser skips a byte-order mark; this one leaves it to it.
    if (text.starts_with("\xEF\xBB\xBF") || !plainUtf8(text)) return std::nullopt;
    // Texts are unescaped in place, in a copy ending in a NUL as the stream needs (one
    // inside the text was refused above).
    std::string copy(text);
    rapidjson::InsituStringStream in(copy.data());
    rapidjson::Reader reader;
    if (reader.Parse<kFlags | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                     rapidjson::kParseInsituFlag>(in, b)
            .IsError() ||
        b.odd)
        return std::nullopt;
    return std::move(b.root);
}

}  // namespace

std::optional<Json> readJsonQuickly(const std::string& text) {
    Builder b;
    return readWith<rapidjson::kParseCommentsFlag>(text, b);
}

std::optional<Json> readJsonStrictlyQuickly(std::string_view text, size_t maxDepth) {
    Builder b;
    b.maxDepth = maxDepth;
    b.narrow = true;
    return readWith<rapidjson::kParseNoFlags>(text, b);
}

}  // namespace gm

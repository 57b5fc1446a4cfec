#include "core/records.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/device.h"

namespace gm {

using nlohmann::ordered_json;

std::string data1::toJson() const {
    ordered_json j;
    j["floato"] = floato;
    j["into"] = into;
    j["stringo"] = stringo;
    return j.dump();
}

namespace {

// A number the record can hold unchanged; anything else makes the member malformed rather
// than silently wrapped or cut.
bool fitsint(const ordered_json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
        const int64_t n = v.get<int64_t>();
        return n >= INT32_MIN && n <= INT32_MAX;
    }
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX;
}

bool fitsfloat(const ordered_json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool allof(const ordered_json& a, bool (*ok)(const ordered_json&)) {
    if (!a.is_array()) return false;
    for (const auto& v : a)
        if (!ok(v)) return false;
    return true;
}

}  // namespace

bool data1::mergeJson(const std::string& text) {
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    if (j.contains("floato") && !allof(j["floato"], fitsfloat)) return false;
    if (j.contains("into") && !allof(j["into"], fitsint)) return false;
    try {
        std::vector<float> f = floato;
        std::vector<int> n = into;
        std::vector<std::string> s = stringo;
        if (j.contains("floato")) f = j["floato"].get<std::vector<float>>();
        if (j.contains("into")) n = j["into"].get<std::vector<int>>();
        if (j.contains("stringo")) s = j["stringo"].get<std::vector<std::string>>();
        floato = std::move(f);
        into = std::move(n);
        stringo = std::move(s);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool data1::read(Device& device, CredentialStore& creds) {
    auto text = device.readFile(kFile);
    if (!text) return false;
    mergeJson(*text);
    // An old file may still hold the password in the clear: move it to the storage.
    if (stringo.size() > 1 && !stringo[1].empty()) {
        std::string old = std::move(stringo[1]);
        stringo[1].clear();
        if (storepassword(creds, old))
            write(device);
        else
            unmoved_ = std::move(old);
    }
    return true;
}

std::string data1::storedpassword(const CredentialStore& creds) const {
    if (!unmoved_.empty()) return unmoved_;
    return creds.get(kPasswordKey).value_or(std::string());
}

bool data1::storepassword(CredentialStore& creds, const std::string& password) {
    if (!creds.put(kPasswordKey, password)) return false;
    unmoved_.clear();
    return true;
}

bool data1::write(Device& device) const {
    data1 copy;
    copy.floato = floato;
    copy.into = into;
    copy.stringo = stringo;
    if (copy.stringo.size() > 1) copy.stringo[1] = unmoved_;
    return device.writeFile(kFile, copy.toJson());
}

int& data1::i(size_t n) {
    if (into.size() <= n) into.resize(n + 1, 0);
    return into[n];
}

std::string& data1::s(size_t n) {
    if (stringo.size() <= n) stringo.resize(n + 1);
    return stringo[n];
}

}  // namespace gm

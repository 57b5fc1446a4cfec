/*
 * Keeps the local record in a JSON file, and the account's password and e-mail in the credential
 * storage. read merges the file through mergeJson, moves an unreadable one aside, and shifts a
 * password found in it to the storage. If the storage refuses, unmoved_ carries that password:
 * storedpassword prefers it, write puts it back into the file, and a successful storepassword
 * clears it.
 */
#include "core/records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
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

// Numbers outside what an entry holds are held at its limits (fractions cut): a stray value
// must neither be undefined nor cost the rest of the file, such as the stored e-mail.
// Returns false for an entry that is no number.
bool toint(const ordered_json& v, int& out) {
    // Tested first because is_number_integer is true for unsigned values as well, and a huge one
    // read as int64_t would turn negative. 4000000000 becomes 2147483647.
    if (v.is_number_unsigned()) {
        out = static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX));
        return true;
    }
    if (v.is_number_integer()) {
        out = static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
        return true;
    }
    if (!v.is_number_float()) return false;
    // Clamped before the cast, since converting a double outside the int range is undefined: -2.7
    // gives -2 and 1e20 gives 2147483647.
    out = static_cast<int>(std::clamp(std::trunc(v.get<double>()), double(INT32_MIN), double(INT32_MAX)));
    return true;
}

bool tofloat(const ordered_json& v, float& out) {
    if (!v.is_number()) return false;
    const double max = std::numeric_limits<float>::max();
    out = static_cast<float>(std::clamp(v.get<double>(), -max, max));
    return true;
}

template <class T>
bool numbers(const ordered_json& a, std::vector<T>& out, bool (*conv)(const ordered_json&, T&)) {
    if (!a.is_array()) return false;
    // Filled apart from `out`, so one entry that is no number refuses the array without leaving it
    // half replaced.
    std::vector<T> r(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (!conv(a[i], r[i])) return false;
    out = std::move(r);
    return true;
}

}  // namespace

bool data1::mergeJson(const std::string& text) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    try {
        // Work goes on in copies that are moved in together at the end: a good "floato" followed
        // by a bad "stringo" must change neither. Members absent from the text keep their present
        // values through these copies.
        std::vector<float> f = floato;
        std::vector<int> n = into;
        std::vector<std::string> s = stringo;
        if (j.contains("floato") && !numbers(j["floato"], f, tofloat)) return false;
        if (j.contains("into") && !numbers(j["into"], n, toint)) return false;
        if (j.contains("stringo")) s = j["stringo"].get<std::vector<std::string>>();
        floato = std::move(f);
        into = std::move(n);
        stringo = std::move(s);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

data1::readresult data1::read(Device& device, CredentialStore& creds, const std::string& stamp,
                              std::string* movedto) {
    auto text = device.readFile(kFile);
    if (!text) return readresult::missing;
    if (!mergeJson(*text)) {
        // Kept for the player (and support) to look at; the next save starts a new file.
        namespace fs = std::filesystem;
        const fs::path dir = device.dataDir();
        std::string name = std::string(kFile) + ".damaged-" + stamp;
        std::error_code ec;
        for (int n = 2; fs::exists(dir / name, ec) && n < 1000; ++n)
            name = std::string(kFile) + ".damaged-" + stamp + "-" + std::to_string(n);
        // The error_code form does not throw; a failed move shows only as an empty `movedto`.
        fs::rename(dir / kFile, dir / name, ec);
        if (movedto) *movedto = ec ? std::string() : name;
        return readresult::damaged;
    }
    // An old file may still hold the password in the clear: move it to the storage.
    if (stringo.size() > 1 && !stringo[1].empty()) {
        // The slot in memory is emptied whatever happens next. The file is rewritten only after
        // the storage has taken the password, so it is never missing from both.
        std::string old = std::move(stringo[1]);
        stringo[1].clear();
        if (storepassword(creds, old))
            write(device);
        else
            unmoved_ = std::move(old);
    }
    return readresult::read;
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

std::string data1::storedemail(const CredentialStore& creds) { return creds.get(kEmailKey).value_or(std::string()); }

bool data1::storeemail(CredentialStore& creds, const std::string& email) { return creds.put(kEmailKey, email); }

bool data1::write(Device& device) const {
    // The slot is filled in a copy, so a password waiting in unmoved_ reaches the file while the
    // live record's slot stays as it is.
    data1 copy;
    copy.floato = floato;
    copy.into = into;
    copy.stringo = stringo;
    if (copy.stringo.size() > 1) copy.stringo[1] = unmoved_;
    return device.writeFile(kFile, copy.toJson());
}

// Grows the array to reach the index: with 8 entries, i(9) makes it 10, the new ones 0. Growing
// can move the storage, so a reference from an earlier call must not be kept across another.
int& data1::i(size_t n) {
    if (into.size() <= n) into.resize(n + 1, 0);
    return into[n];
}

std::string& data1::s(size_t n) {
    if (stringo.size() <= n) stringo.resize(n + 1);
    return stringo[n];
}

}  // namespace gm

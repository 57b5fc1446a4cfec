/*
 * Checks e-mails and passwords and draws new user ids; the two checks return nothing when the
 * input passes and the reason when it does not.
 */
#include "platform/account_checks.h"

#include <sodium.h>

#include "platform/labeltext.h"

namespace gm {

// Only A to Z change, whatever the locale; bytes of other letters stay as they are.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<std::string> emailError(const std::string& email) {
    if (email.empty() || email.size() > 254) return std::string("the e-mail is empty or too long");
    const size_t at = email.find('@');
    // Exactly one @ is allowed, with at least one character on each side.
    if (at == 0 || at == std::string::npos || at + 1 == email.size() || email.find('@', at + 1) != std::string::npos)
        return std::string("the e-mail is invalid");
    for (char c : email) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return std::string("the e-mail is invalid");
    }
    if (hasControls(email)) return std::string("the e-mail is invalid");
    return std::nullopt;
}

std::optional<std::string> passwordError(const std::string& password) {
    size_t chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes, so six two-byte letters count as 6,
    // not 12.
    for (char c : password) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (chars < 6) return std::string("the password must have at least 6 characters");
    if (password.size() > 4096) return std::string("the password is too long");
    return std::nullopt;
}

std::string newUid() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string uid(28, ' ');
    // The bound is exclusive, so the index runs from 0 to 61 and never reaches the closing zero.
    for (char& c : uid) c = alphabet[randombytes_uniform(62)];
    return uid;
}

}  // namespace gm

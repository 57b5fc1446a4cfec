#pragma once
// Account rules shared by every sign-in service: e-mails compared case-blind, the password
// length, and 28-character user ids.
#include <optional>
#include <string>

namespace gm {

inline constexpr const char* kBadLogin = "wrong e-mail or password";

std::string lowerAscii(std::string s);
std::optional<std::string> emailError(const std::string& email);
std::optional<std::string> passwordError(const std::string& password);
std::string newUid();   // from the secure random source

}  // namespace gm

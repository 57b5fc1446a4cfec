#pragma once
// The session record `server` (a `data`) and the local record `local` (a `data1`): three
// arrays each. One instance of each lives in the scene; components hold references.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace gm {

class CredentialStore;
class Device;

// Session record: into[0] signed-in flag, stringo[0] user id, stringo[1] serverkey.
class data : public Comp<data> {
public:
    std::vector<float> floato;
    std::vector<int> into = std::vector<int>(1, 0);
    std::vector<std::string> stringo = std::vector<std::string>(2);
};

// Local record, mirrored in the file "local": into[0] music off, [1] sound effects off,
// [2] failed sign-ins, [3] lockout day, [4] server, [5] battle auto, [6] battle speed,
// [7] language; stringo[0] account e-mail, stringo[1] the password slot (always empty:
// the password lives in the credential storage under kPasswordKey).
class data1 : public Comp<data1> {
public:
    static constexpr const char* kFile = "local";
    static constexpr const char* kPasswordKey = "account-password";
    // The stored account's e-mail, kept with its password, so that a damaged "local" does
    // not cost the account.
    static constexpr const char* kEmailKey = "account-email";

    enum class readresult {
        missing,    // no file: the record keeps the scene's values
        read,       // merged
        damaged,    // could not be read: moved aside, the record keeps the scene's values
    };

    std::vector<float> floato;
    std::vector<int> into = std::vector<int>(8, 0);
    std::vector<std::string> stringo = std::vector<std::string>(2);

    // The file's text: {"floato":[..],"into":[..],"stringo":[..]}, members in that order.
    std::string toJson() const;
    // Merges a file's text: each member present replaces the whole array. Returns false
    // (and changes nothing) on malformed text.
    bool mergeJson(const std::string& text);

    // Reads "local" when it exists and merges it; a password left in stringo[1] moves to
    // the credential storage and the file is rewritten without it. A file that cannot be
    // read is renamed to "local.damaged-<stamp>" (with "-2", "-3", ... when taken); its
    // new name goes to `movedto` (empty when it could not be moved).
    readresult read(Device& device, CredentialStore& creds, const std::string& stamp = "0",
                    std::string* movedto = nullptr);
    // Writes the whole record to "local"; the password slot is written empty.
    bool write(Device& device) const;

    // The stored account password (empty when none).
    std::string storedpassword(const CredentialStore& creds) const;
    bool storepassword(CredentialStore& creds, const std::string& password);
    // The stored account's e-mail in the credential storage (empty when none).
    static std::string storedemail(const CredentialStore& creds);
    static bool storeemail(CredentialStore& creds, const std::string& email);

    // Index access that tolerates short arrays from a file.
    int& i(size_t n);
    std::string& s(size_t n);

private:
    // An old file's password that the storage refused: kept where it was, in memory and
    // in the file, until a move succeeds, so that the account is not lost.
    std::string unmoved_;
};

// "server" followed by the number: server1, server2, ...; server100 is the test server.
inline std::string serverkey(int n) { return "server" + std::to_string(n); }

}  // namespace gm

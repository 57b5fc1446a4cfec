#pragma once
// App and device services: the app data folder, the device identifier, the app version,
// keep-awake, opening web addresses, quitting, and protected credential storage.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gm {

class Device {
public:
    // `dataDir` is the app data folder; it is created when missing.
    Device(std::filesystem::path dataDir, std::string appVersion);

    const std::filesystem::path& dataDir() const { return dir_; }
    // Generated once and kept in the data folder; a stored id that cannot name a database
    // child (empty, too long, holding "/", "." or bytes that are not text) is replaced.
    const std::string& deviceId();
    const std::string& appVersion() const { return version_; }

    // The culture of the device, from the environment's locale (LC_ALL, LC_CTYPE, LANG):
    // "tr_TR" for "tr_TR.UTF-8"; "en" when none is set or it is "C" or "POSIX".
    const std::string& culture() const { return culture_; }
    void setCulture(std::string c) { culture_ = std::move(c); }

    void setKeepAwake(bool on) { awake_ = on; }
    bool keepAwake() const { return awake_; }

    // http and https only; handed to the desktop's opener when there is one, else printed.
    // Returns false for any other address. `opened()` lists what was opened.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }
    bool useDesktopOpener = false;      // the game turns this on; tests keep it off

    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Whole-file helpers for small records in the data folder.
    std::optional<std::string> readFile(const std::string& name) const;
    bool writeFile(const std::string& name, const std::string& content) const;   // atomic replace
    bool fileExists(const std::string& name) const;

private:
    std::filesystem::path dir_;
    std::string version_;
    std::string id_;
    std::string culture_;
    bool awake_ = false, quit_ = false;
    std::vector<std::string> opened_;
};

// Secrets by key, in a file readable only by its user (0600 in a 0700 folder), apart from
// every other file. Values are never logged.
class CredentialStore {
public:
    explicit CredentialStore(std::filesystem::path folder);
    bool put(const std::string& key, const std::string& secret);
    std::optional<std::string> get(const std::string& key) const;
    bool remove(const std::string& key);

private:
    std::filesystem::path dir_;
};

}  // namespace gm

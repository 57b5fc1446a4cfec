#pragma once
// A scratch folder in the temporary folder, removed with everything in it at the end of its scope.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace gm::test {

struct TempDir {
    // `prefix`: the start of the folder's name, "<prefix>_" and six random characters.
    explicit TempDir(const std::string& prefix) {
        std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        path = mkdtemp(tmpl.data());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

}  // namespace gm::test

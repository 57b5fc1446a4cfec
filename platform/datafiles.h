#pragma once
// Scene data files (hero templates, enemy teams, prices, texts, settings), JSON, read and
// validated at start. A malformed file stops the start with a message naming the file
// and the entry.
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace gm {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataFiles {
public:
    explicit DataFiles(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }
    // Parsed once and cached; throws DataError naming the file when missing or malformed.
    const nlohmann::json& load(const std::string& name);

private:
    std::filesystem::path dir_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> cache_;
};

// Typed access with messages "<file>: <entry>: <problem>".
class DataReader {
public:
    DataReader(std::string file, const nlohmann::json& j, std::string entry = {})
        : file_(std::move(file)), j_(&j), entry_(std::move(entry)) {}
    DataReader at(const std::string& key) const;          // member that must exist
    DataReader at(size_t index) const;                    // element that must exist
    bool has(const std::string& key) const;
    size_t size() const;                                   // array or object size
    int integer() const;
    float number() const;
    std::string text() const;
    bool boolean() const;
    const nlohmann::json& raw() const { return *j_; }
    [[noreturn]] void fail(const std::string& problem) const;
    const std::string& entry() const { return entry_; }

private:
    std::string file_;
    const nlohmann::json* j_;
    std::string entry_;
};

}  // namespace gm

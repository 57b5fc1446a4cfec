#pragma once
// Scene data files (hero templates, enemy teams, prices, texts, settings), JSON, read and
// validated at start. A malformed file stops the start with a message naming the file
// and the entry.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// What a loader makes of a parsed document, made once per process. A parsed document lives
// as long as the process and a changed file is parsed anew, so its address names one
// version of the file. A document that fails its checks is checked again next time.
template <class T, class Make>
std::shared_ptr<const T> madeOnce(const nlohmann::json& doc, Make make) {
    static std::mutex lock;
    // Kept to the end of the process, as the documents are (not taken apart at exit).
    static auto& made = *new std::unordered_map<const nlohmann::json*, std::shared_ptr<const T>>;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = made.find(&doc); it != made.end()) return it->second;
    }
    std::shared_ptr<const T> t = make();
    std::lock_guard<std::mutex> hold(lock);
    return made.emplace(&doc, std::move(t)).first->second;
}

// The same for what a loader makes of a document together with a table made once from
// other files (`with`, kept to the end of the process as the documents are): once per pair.
template <class T, class Make>
std::shared_ptr<const T> madeOnce(const nlohmann::json& doc, const void* with, Make make) {
    static std::mutex lock;
    static auto& made = *new std::map<std::pair<const nlohmann::json*, const void*>, std::shared_ptr<const T>>;
    const std::pair<const nlohmann::json*, const void*> key{&doc, with};
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = made.find(key); it != made.end()) return it->second;
    }
    std::shared_ptr<const T> t = make();
    std::lock_guard<std::mutex> hold(lock);
    return made.emplace(key, std::move(t)).first->second;
}

// Typed access with messages "<file>: <entry>: <problem>". Readers below one another share
// the file's name, and the entry is worked out only for a message, so that walking a
// table allocates nothing.
class DataReader {
public:
    DataReader(std::string file, const nlohmann::json& j, std::string entry = {});
    DataReader at(std::string_view key) const;            // member that must exist
    DataReader at(size_t index) const;                    // element that must exist
    bool has(std::string_view key) const;
    size_t size() const;                                   // array or object size
    int integer() const;
    float number() const;
    std::string text() const;
    bool boolean() const;
    const nlohmann::json& raw() const { return *j_; }
    [[noreturn]] void fail(const std::string& problem) const;
    std::string entry() const;

private:
    struct Origin {
        std::string file;
        std::string entry;          // of `top`
        const nlohmann::json* top;
    };
    DataReader(std::shared_ptr<const Origin> origin, const nlohmann::json& j) : origin_(std::move(origin)), j_(&j) {}
    std::shared_ptr<const Origin> origin_;
    const nlohmann::json* j_;
};

}  // namespace gm

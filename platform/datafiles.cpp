#include "platform/datafiles.h"

#include <fstream>
#include <mutex>
#include <sstream>

namespace gm {

namespace {

// A text parsed before is not parsed again: a process that builds many scenes reads the same
// tables each time, often from copies of the data folder.
std::mutex parsedlock;
std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> parsedtexts;

}  // namespace

const nlohmann::json& DataFiles::load(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return *it->second;
    const std::filesystem::path path = dir_ / name;
    std::ifstream in(path);
    if (!in) throw DataError(name + ": cannot be read from " + path.string());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = std::move(ss).str();
    {
        std::lock_guard<std::mutex> hold(parsedlock);
        auto p = parsedtexts.find(text);
        if (p != parsedtexts.end()) return *cache_.emplace(name, p->second).first->second;
    }
    try {
        // Comments are allowed so that tables can say how their numbers were chosen.
        auto j = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text, nullptr, true, true));
        std::lock_guard<std::mutex> hold(parsedlock);
        parsedtexts.emplace(std::move(text), j);
        return *cache_.emplace(name, std::move(j)).first->second;
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(name + ": malformed JSON: " + e.what());
    }
}

DataReader DataReader::at(const std::string& key) const {
    if (!j_->is_object() || !j_->contains(key)) fail("missing \"" + key + "\"");
    return DataReader(file_, (*j_)[key], entry_.empty() ? key : entry_ + "." + key);
}

DataReader DataReader::at(size_t index) const {
    if (!j_->is_array() || index >= j_->size()) fail("missing element " + std::to_string(index));
    return DataReader(file_, (*j_)[index], entry_ + "[" + std::to_string(index) + "]");
}

bool DataReader::has(const std::string& key) const { return j_->is_object() && j_->contains(key); }

size_t DataReader::size() const {
    if (!j_->is_array() && !j_->is_object()) fail("expected a list");
    return j_->size();
}

int DataReader::integer() const {
    if (!j_->is_number_integer()) fail("expected an integer");
    return j_->get<int>();
}

float DataReader::number() const {
    if (!j_->is_number()) fail("expected a number");
    return j_->get<float>();
}

std::string DataReader::text() const {
    if (!j_->is_string()) fail("expected a text");
    return j_->get<std::string>();
}

bool DataReader::boolean() const {
    if (!j_->is_boolean()) fail("expected true or false");
    return j_->get<bool>();
}

void DataReader::fail(const std::string& problem) const {
    throw DataError(file_ + ": " + (entry_.empty() ? std::string("top level") : entry_) + ": " + problem);
}

}  // namespace gm

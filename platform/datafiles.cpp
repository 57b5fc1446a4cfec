#include "platform/datafiles.h"

#include <fstream>
#include <mutex>
#include <unordered_map>

#include <sys/stat.h>
#include <time.h>

#include "platform/json_read.h"

namespace gm {

namespace {

// What tells one version of a file from another without reading it.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

bool identify(const std::filesystem::path& path, Identity& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

// A file changed twice within one tick of the file system's clock keeps its times: only a
// file left alone for a while is known by its identity; a fresher one is read again.
bool settled(const Identity& id) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec& last = id.ctime.tv_sec > id.mtime.tv_sec ? id.ctime : id.mtime;
    return last.tv_sec + 2 < now.tv_sec;
}

struct Known {
    Identity id;
    std::shared_ptr<const nlohmann::json> doc;
};

// A process that builds many scenes reads the same tables each time, often from copies of
// the data folder: a file is parsed once per version, and a copy is parsed as its original.
// The documents stay to the end of the process, never taken apart: freeing them at exit
// cost a game start as much as parsing a third of them.
std::mutex parsedlock;
auto& knownfiles = *new std::unordered_map<std::string, Known>;
auto& parsedtexts = *new std::unordered_map<std::string, std::shared_ptr<const nlohmann::json>>;

bool readAll(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    // A file that shrank meanwhile reads short; one that grew is read again next time.
    text.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

}  // namespace

const nlohmann::json& DataFiles::load(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return *it->second;
    const std::filesystem::path path = dir_ / name;
    Identity id;
    const bool identified = identify(path, id);
    if (identified) {
        std::lock_guard<std::mutex> hold(parsedlock);
        auto k = knownfiles.find(path.native());
        if (k != knownfiles.end() && k->second.id == id) return *cache_.emplace(name, k->second.doc).first->second;
    }
    std::string text;
    if (!readAll(path, text)) throw DataError(name + ": cannot be read from " + path.string());
    std::shared_ptr<const nlohmann::json> doc;
    {
        std::lock_guard<std::mutex> hold(parsedlock);
        auto p = parsedtexts.find(text);
        if (p != parsedtexts.end()) doc = p->second;
    }
    if (!doc) {
        try {
            // Comments are allowed so that tables can say how their numbers were chosen.
            if (auto quick = readJsonQuickly(text)) doc = std::make_shared<const nlohmann::json>(std::move(*quick));
            else doc = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text, nullptr, true, true));
        } catch (const nlohmann::json::parse_error& e) {
            throw DataError(name + ": malformed JSON: " + e.what());
        }
        std::lock_guard<std::mutex> hold(parsedlock);
        doc = parsedtexts.emplace(std::move(text), doc).first->second;
    }
    if (identified && settled(id)) {
        std::lock_guard<std::mutex> hold(parsedlock);
        knownfiles[path.native()] = Known{id, doc};
    }
    return *cache_.emplace(name, std::move(doc)).first->second;
}

DataReader::DataReader(std::string file, const nlohmann::json& j, std::string entry)
    : origin_(std::make_shared<const Origin>(Origin{std::move(file), std::move(entry), &j})), j_(&j) {}

DataReader DataReader::at(std::string_view key) const {
    auto it = j_->is_object() ? j_->find(key) : j_->end();
    if (it == j_->end()) fail("missing \"" + std::string(key) + "\"");
    return DataReader(origin_, *it);
}

DataReader DataReader::at(size_t index) const {
    if (!j_->is_array() || index >= j_->size()) fail("missing element " + std::to_string(index));
    return DataReader(origin_, (*j_)[index]);
}

bool DataReader::has(std::string_view key) const { return j_->is_object() && j_->contains(key); }

namespace {

// The steps from `from` down to the value at `to`, as an entry reads them ("a.b[2].c").
bool pathTo(const nlohmann::json& from, const nlohmann::json* to, std::string& out) {
    if (&from == to) return true;
    const size_t keep = out.size();
    if (from.is_object()) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            if (!out.empty()) out += '.';
            out += it.key();
            if (pathTo(*it, to, out)) return true;
            out.resize(keep);
        }
    } else if (from.is_array()) {
        for (size_t i = 0; i < from.size(); ++i) {
            out += "[" + std::to_string(i) + "]";
            if (pathTo(from[i], to, out)) return true;
            out.resize(keep);
        }
    }
    return false;
}

}  // namespace

std::string DataReader::entry() const {
    std::string out = origin_->entry;
    pathTo(*origin_->top, j_, out);
    return out;
}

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
    const std::string at = entry();
    throw DataError(origin_->file + ": " + (at.empty() ? std::string("top level") : at) + ": " + problem);
}

}  // namespace gm

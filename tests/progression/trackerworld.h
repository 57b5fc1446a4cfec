#pragma once
// A hub world for the progress trackers: loads a record on a chosen UTC day, reads back
// the keys written since a mark, taps scene buttons by path.
#include <string>
#include <vector>

#include "../core/hubworld.h"
#include "platform/widgets.h"

namespace gm::test {

class TrackerWorld : public HubWorld {
public:
    explicit TrackerWorld(UtcTime start = {2026, 3, 7, 9, 5, 2}) : HubWorld(EmbeddedDb::openInMemory(), start) {}

    // Loads `record` as a returning player (tutorial done, reset already run today).
    bool loadrecord(Json record) {
        record["tutorailstate"] = 3;
        record["sync"] = 1;
        if (!record.contains("fulltime")) record["fulltime"] = 260307;
        if (!record.contains("arenaseason")) record["arenaseason"] = 202603;
        put(user(), record);
        return load();
    }
    // Player keys written since `from` (an index into `sets`), in order.
    std::vector<std::string> keyssince(size_t from) const {
        std::vector<std::string> out;
        const std::string prefix = user() + "/";
        for (size_t i = from; i < sets.size(); ++i)
            if (sets[i].rfind(prefix, 0) == 0 && sets[i] != prefix + "checker") out.push_back(sets[i].substr(prefix.size()));
        return out;
    }
    int stored(const std::string& key) {
        engine.advanceFrames(2);
        return static_cast<int>(get(user(key)).toInt());
    }
    // The object's own flag: rows of a closed panel still show their state.
    bool on(const std::string& path) const {
        Object* o = find(path);
        return o && o->activeSelf();
    }
    std::string label(const std::string& path) const { return comp<Label>(path).text(); }
};

}  // namespace gm::test

/*
 * Keeps the channels and pending notifications in memory and mirrors both in one JSON file. The
 * constructor loads that file, and each call that changes either list rewrites it whole through
 * store(). deliver() takes the due entries out of the schedule, saves, and only then shows them.
 */
#include "platform/notifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/device.h"

namespace gm {

namespace {

using Json = nlohmann::json;

Json toJson(const UtcTime& t) { return Json::array({t.year, t.month, t.day, t.hour, t.minute, t.second}); }

// Leaves t untouched unless j is an array of exactly six integers, in the order toJson writes
// them.
bool fromJson(const Json& j, UtcTime& t) {
    if (!j.is_array() || j.size() != 6) return false;
    for (const Json& v : j)
        if (!v.is_number_integer()) return false;
    t = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>(), j[4].get<int>(), j[5].get<int>()};
    return true;
}

std::string str(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Parsing runs with exceptions off: broken text gives a discarded value, which is no object, so
// both lists stay empty. A malformed entry is skipped on its own and the rest still load.
Notifications::Notifications(const Device& device) : device_(&device) {
    const auto text = device.readFile(kFile);
    if (!text) return;
    const Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) return;
    if (auto cs = j.find("channels"); cs != j.end() && cs->is_array())
        for (const Json& c : *cs) {
            if (!c.is_object() || str(c, "id").empty()) continue;
            NotificationChannel ch{str(c, "id"), str(c, "name"), str(c, "description")};
            if (auto imp = c.find("importance"); imp != c.end() && imp->is_number_integer()) ch.importance = imp->get<int>();
            channels_.push_back(std::move(ch));
        }
    if (auto ps = j.find("pending"); ps != j.end() && ps->is_array())
        for (const Json& p : *ps) {
            LocalNotification n;
            auto id = p.is_object() ? p.find("id") : p.end();
            // The tests run in this order because p["fire"] on a const object needs the key to
            // exist.
            if (!p.is_object() || id == p.end() || !id->is_number_integer() || !p.contains("fire") ||
                !fromJson(p["fire"], n.fire))
                continue;
            n.id = id->get<int>();
            n.channel = str(p, "channel");
            n.title = str(p, "title");
            n.text = str(p, "text");
            pending_.push_back(std::move(n));
        }
}

// An identical channel returns early and spares the file write, so registering the same ones at
// each start is cheap.
void Notifications::registerChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end()) {
        if (*it == channel) return;
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
    store();
}

void Notifications::cancelAll() {
    if (pending_.empty()) return;
    pending_.clear();
    store();
}

void Notifications::schedule(const LocalNotification& n) {
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == n.channel; })) return;
    // A replaced entry moves to the end of the list, which decides its turn among equal fire
    // times.
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.id == n.id; });
    pending_.push_back(n);
    store();
}

void Notifications::deliver(int64_t nowEpoch) {
    if (pending_.empty()) return;
    std::vector<LocalNotification> due;
    std::erase_if(pending_, [&](const LocalNotification& n) {
        // A fire time equal to nowEpoch is due: 100 against 100 leaves, 101 stays.
        if (toEpoch(n.fire) > nowEpoch) return false;
        due.push_back(n);
        return true;
    });
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return toEpoch(a.fire) < toEpoch(b.fire); });
    // Saved before any callback runs, so a callback that throws or ends the game does not bring
    // the same notifications back at the next start.
    store();
    for (const LocalNotification& n : due) {
        shown_.push_back(line(n));
        if (onshow) onshow(shown_.back());
    }
}

std::string Notifications::line(const LocalNotification& n) { return "[notification] " + n.title + ": " + n.text; }

void Notifications::store() const {
    Json cs = Json::array();
    for (const auto& c : channels_)
        cs.push_back({{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
    Json ps = Json::array();
    for (const auto& n : pending_)
        ps.push_back({{"id", n.id}, {"channel", n.channel}, {"title", n.title}, {"text", n.text}, {"fire", toJson(n.fire)}});
    device_->writeFile(kFile, Json{{"channels", cs}, {"pending", ps}}.dump(1));
}

}  // namespace gm

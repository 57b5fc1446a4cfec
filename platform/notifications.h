#pragma once
// The phone's local notifications: channels, a schedule of notifications by id with their
// fire time in UTC, and cancelling all of them. On the desktop the schedule is kept in the
// file "notifications" of the app data folder, so it outlives the game; a notification
// that has come due is shown once, as a line handed to `onshow` (the terminal prints it),
// and leaves the schedule. Nothing is reported back to the caller.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace gm {

class Device;

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    int id = 0;
    std::string channel, title, text;
    UtcTime fire;    // UTC
};

class Notifications {
public:
    static constexpr const char* kFile = "notifications";

    // Reads the stored schedule; an unreadable file counts as an empty schedule.
    explicit Notifications(const Device& device);

    // A channel of the same id is replaced.
    void registerChannel(const NotificationChannel& channel);
    void cancelAll();
    // Replaces a pending notification of the same id. A notification on a channel that
    // was never registered is not scheduled (the phone would not show it).
    void schedule(const LocalNotification& n);

    const std::vector<LocalNotification>& pending() const { return pending_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    // What has been shown so far, as the lines handed to `onshow`.
    const std::vector<std::string>& shown() const { return shown_; }

    // Shows every pending notification whose fire time has come by `nowEpoch`, in fire-time
    // order, and drops it from the schedule.
    void deliver(int64_t nowEpoch);

    // The line a notification is shown as.
    static std::string line(const LocalNotification& n);

    std::function<void(const std::string&)> onshow;

private:
    void store() const;

    const Device* device_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
    std::vector<std::string> shown_;
};

}  // namespace gm

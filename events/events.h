#pragma once
// Time keys: entries of chats, rooms, logs and purchases are keyed by the UTC time as
// twelve digits (YYMMDDhhmmss), so that key order is time order.
#include <string>

#include "platform/clock.h"
#include "platform/scene.h"

namespace gm {

class events : public Comp<events> {
public:
    // The time key of the device's current UTC time.
    std::string gettime() const;
    // The time key of `t`; twelve characters for the years 2010 to 2099.
    static std::string timekey(const UtcTime& t);
};

}  // namespace gm

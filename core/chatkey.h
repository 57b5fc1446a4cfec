#pragma once
// The key of a chat line (the system feed, global chat, room chat, guild chat): the time
// key of sending, "-", the sender's user id, "-" and the number of lines this game has
// sent in that second as four digits. Two lines never share a key, key order stays time
// order to the second, and a bare time key (a query's start bound, a line stored before
// this form) sorts before the lines of its second.
#include <string>

#include "platform/scene.h"

namespace gm {

class chatkey : public Comp<chatkey> {
public:
    // The key of the next line sent by `uid` in the second `timekey`.
    std::string next(const std::string& timekey, const std::string& uid);

private:
    std::string second_;   // the second of the last key given
    int count_ = 0;        // keys given in that second
};

}  // namespace gm

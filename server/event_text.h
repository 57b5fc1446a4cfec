#pragma once
// Messages on their way to a client. A change seen by many listeners is turned into text
// once and the text is shared by every message that carries it, never copied per listener.
#include <boost/asio/buffer.hpp>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db.h"

namespace gm::srv {

// One message: `head`, then for an event the shared order of a query and the shared value.
// The answer of most requests is kept as its id's digits alone (`ok`), which fit the
// string itself: no allocation per answer.
struct Outgoing {
    std::string head;
    std::shared_ptr<const std::string> order, value;
    bool ok = false;   // {"ok":true,"re":head}

    static Outgoing okAnswer(int64_t id);
    size_t size() const;
    std::vector<boost::asio::const_buffer> buffers() const;
    // The whole text appended to `to`.
    void appendTo(std::string& to) const;
};

class EventTexts {
public:
    // The event of `listener` showing `s`; `query` events carry the order of the children.
    Outgoing event(uint64_t listener, const Snapshot& s, bool query);
    // Lets go of the values of the last changes (their texts live on in the messages).
    void clear();

private:
    struct Entry {
        Snapshot keep;   // holds the value, so that its address names it while cached
        bool query = false;
        std::shared_ptr<const std::string> value, order;
    };
    std::array<Entry, 16> recent_;
    size_t next_ = 0;
};

}  // namespace gm::srv

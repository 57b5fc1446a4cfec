/*
 * Turns answers and listener events into JSON text held in pieces, so that a dumped value can be
 * shared between messages. EventTexts::event finds the value among recent dumps or dumps it, then
 * puts a head of its own in front for the listener. size, buffers and appendTo walk the same
 * pieces in the same order, so a change of layout must be made in all three.
 */
#include "server/event_text.h"

#include "platform/wire.h"

namespace gm::srv {

namespace {

const std::string kValueAfterOrder = ",\"value\":";
const std::string kEnd = "}";
const std::string kOkHead = "{\"ok\":true,\"re\":";

}  // namespace

Outgoing Outgoing::okAnswer(int64_t id) {
    Outgoing m;
    m.head = std::to_string(id);
    m.ok = true;
    return m;
}

// For okAnswer(42) this is 16 + 2 + 1 = 19, the length of {"ok":true,"re":42}.
size_t Outgoing::size() const {
    if (ok) return kOkHead.size() + head.size() + kEnd.size();
    if (!value) return head.size();
    return head.size() + (order ? order->size() + kValueAfterOrder.size() : 0) + value->size() + kEnd.size();
}

// The buffers point into this message and its shared strings: keep it alive and unmoved until the
// write ends, since a short head lies inside the object itself.
std::vector<boost::asio::const_buffer> Outgoing::buffers() const {
    std::vector<boost::asio::const_buffer> out;
    if (ok) out.emplace_back(kOkHead.data(), kOkHead.size());
    out.emplace_back(head.data(), head.size());
    if (ok) out.emplace_back(kEnd.data(), kEnd.size());
    if (!value) return out;
    if (order) {
        out.emplace_back(order->data(), order->size());
        out.emplace_back(kValueAfterOrder.data(), kValueAfterOrder.size());
    }
    out.emplace_back(value->data(), value->size());
    out.emplace_back(kEnd.data(), kEnd.size());
    return out;
}

void Outgoing::appendTo(std::string& to) const {
    if (ok) to += kOkHead;
    to += head;
    if (ok) to += kEnd;
    if (!value) return;
    if (order) {
        to += *order;
        to += kValueAfterOrder;
    }
    to += *value;
    to += kEnd;
}

Outgoing EventTexts::event(uint64_t listener, const Snapshot& s, bool query) {
    Entry* hit = nullptr;
    for (auto& e : recent_)
        if (e.value && e.query == query && &e.keep.value() == &s.value()) hit = &e;
    if (!hit) {
        // The slots are refilled in turn, so the 17th new entry replaces the first.
        hit = &recent_[next_];
        next_ = (next_ + 1) % recent_.size();
        hit->keep = s;
        hit->query = query;
        hit->value = std::make_shared<const std::string>(wire::dump(s.value()));
        hit->order.reset();
        if (query) {
            Json order = Json::array();
            for (const auto& c : s.children()) order.push_back(c.key());
            hit->order = std::make_shared<const std::string>(wire::dump(order));
        }
    }
    Outgoing m;
    m.head = "{\"event\":" + std::to_string(listener) + ",\"ok\":true," + (query ? "\"order\":" : "\"value\":");
    m.order = hit->order;
    m.value = hit->value;
    return m;
}

void EventTexts::clear() {
    for (auto& e : recent_) e = Entry{};
}

}  // namespace gm::srv

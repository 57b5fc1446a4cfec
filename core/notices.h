#pragma once
// The game's notice board: a feature posts what happened (a hero levelled, an item
// upgraded, a battle set up), the progress trackers hear it. A feature names no tracker;
// which trackers hear a notice, and in which order, is set once when the scene is
// assembled. A subscription belongs to its subscriber and ends with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gm {

class NoticeBoard;

struct NoticeState {
    struct Entry {
        uint64_t id;
        std::function<void(const void*)> fn;
    };
    std::unordered_map<std::type_index, std::vector<Entry>> lists;
    uint64_t next = 0;

    bool live(std::type_index t, uint64_t id) const {
        const auto it = lists.find(t);
        if (it == lists.end()) return false;
        for (const auto& e : it->second)
            if (e.id == id) return true;
        return false;
    }
    void drop(uint64_t id) {
        for (auto& [t, list] : lists)
            for (auto e = list.begin(); e != list.end(); ++e)
                if (e->id == id) {
                    list.erase(e);
                    return;
                }
    }
};


// Ends its subscription when destroyed. A copy hears nothing (a copied component is a new
// one that was never subscribed).
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& o) noexcept : board_(std::move(o.board_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept;
    ~Subscription() { end(); }
    void end();

private:
    friend class NoticeBoard;
        Subscription(std::weak_ptr<NoticeState> board, uint64_t id) : board_(std::move(board)), id_(id) {}
    std::weak_ptr<NoticeState> board_;
    uint64_t id_ = 0;
};

// What a subscriber keeps: its subscriptions, ended together with it.
class Hearing {
public:
    void keep(Subscription s) { subs_.push_back(std::move(s)); }
    void endAll() { subs_.clear(); }

private:
    std::vector<Subscription> subs_;
};

class NoticeBoard {
public:
    NoticeBoard() : state_(std::make_shared<NoticeState>()) {}
    NoticeBoard(const NoticeBoard&) = delete;
    NoticeBoard& operator=(const NoticeBoard&) = delete;

    // Subscribers of one notice hear it in the order they subscribed.
    template <class N>
    [[nodiscard]] Subscription on(std::function<void(const N&)> fn) {
        const uint64_t id = ++state_->next;
        state_->lists[std::type_index(typeid(N))].push_back(
            {id, [fn = std::move(fn)](const void* n) { fn(*static_cast<const N*>(n)); }});
        return Subscription(state_, id);
    }

    // True when someone heard it. A subscriber that ends during the round is skipped.
    template <class N>
    bool post(const N& notice) const {
        const auto it = state_->lists.find(std::type_index(typeid(N)));
        if (it == state_->lists.end() || it->second.empty()) return false;
        const std::vector<NoticeState::Entry> round = it->second;
        bool heard = false;
        for (const auto& e : round) {
            if (!state_->live(it->first, e.id)) continue;
            e.fn(&notice);
            heard = true;
        }
        return heard;
    }

private:
    std::shared_ptr<NoticeState> state_;
};

inline void Subscription::end() {
    if (id_ == 0) return;
    if (auto s = board_.lock()) s->drop(id_);
    id_ = 0;
    board_.reset();
}

inline Subscription& Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        end();
        board_ = std::move(o.board_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

}  // namespace gm

#pragma once
// An executor for the completions of reads started in a loop on an I/O thread: what a read
// completes while it is being started (a frame already in the stream's buffer) runs on the
// spot instead of after another turn of the I/O loop (each turn polls every socket first).
// Anything else is posted as the context does.
#include <boost/asio/io_context.hpp>

#include <type_traits>
#include <utility>

namespace gm {

class AtOnce {
public:
    // `starting`: true while the caller is starting reads; read on the I/O thread only.
    AtOnce(boost::asio::io_context::executor_type ex, const bool* starting) : ex_(ex), starting_(starting) {}
    boost::asio::io_context& context() const noexcept { return ex_.context(); }
    void on_work_started() const noexcept { ex_.on_work_started(); }
    void on_work_finished() const noexcept { ex_.on_work_finished(); }
    template <class F, class A>
    void dispatch(F&& f, const A& a) const {
        ex_.dispatch(std::forward<F>(f), a);
    }
    template <class F, class A>
    void post(F&& f, const A& a) const {
        if (!ex_.running_in_this_thread() || !*starting_) return ex_.post(std::forward<F>(f), a);
        std::decay_t<F> run(std::forward<F>(f));
        run();
    }
    template <class F, class A>
    void defer(F&& f, const A& a) const {
        post(std::forward<F>(f), a);
    }
    friend bool operator==(const AtOnce& a, const AtOnce& b) noexcept { return a.ex_ == b.ex_ && a.starting_ == b.starting_; }
    friend bool operator!=(const AtOnce& a, const AtOnce& b) noexcept { return !(a == b); }

private:
    boost::asio::io_context::executor_type ex_;
    const bool* starting_;
};

}  // namespace gm

#include "server/log_limit.h"

#include <cctype>

namespace gm::srv {

// Numbers (connection numbers, ids, ports) vary between lines of one kind, and so may what
// a client chose to send after the first words.
std::string LogLimiter::kindOf(const std::string& text) {
    std::string k;
    for (size_t i = 0; i < text.size() && k.size() < 32; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (digit && !k.empty() && k.back() == '#') continue;
        k += digit ? '#' : text[i];
    }
    return k;
}

void LogLimiter::roll(double now) {
    if (now - windowStart_ < kWindow) return;
    if (held_ > 0)
        out_(std::to_string(held_) + " log line" + (held_ == 1 ? " was" : "s were") + " held back in " +
             std::to_string(static_cast<int>(kWindow)) + " s");
    windowStart_ = now;
    shown_ = 0;
    held_ = 0;
    kinds_.clear();
}

void LogLimiter::line(const std::string& text, double now, bool always) {
    roll(now);
    if (!always) {
        if (shown_ >= kAll) {
            ++held_;
            return;
        }
        int& n = kinds_[kindOf(text)];
        if (n >= kPerKind) {
            ++held_;
            return;
        }
        ++n;
        ++shown_;
    }
    out_(text);
}

bool LogLimiter::flush(double now) {
    roll(now);
    return held_ > 0;
}

}  // namespace gm::srv

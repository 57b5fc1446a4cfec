#pragma once
// Random ranges of one game instance, from one seedable source, plus a separate
// cryptographically secure source for secrets (passwords, ids, tokens that guard access).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace gm {

class Random {
public:
    explicit Random(uint64_t seed = 0) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Integer in [min, maxExclusive); returns min when the range is empty.
    int range(int min, int maxExclusive);
    // Integer in [min, max], both included.
    int rangeInclusive(int min, int max) { return range(min, max + 1); }
    // Float in [min, max], both included.
    float rangef(float min, float max);
    // 64 random bits: the seed of a stream of its own.
    uint64_t bits() { return gen_(); }

private:
    std::mt19937_64 gen_;
};

namespace secure {
// Uniform integer in [0, upperExclusive).
uint32_t uniform(uint32_t upperExclusive);
// `length` characters drawn uniformly from `alphabet`.
std::string text(std::string_view alphabet, size_t length);
}  // namespace secure

}  // namespace gm

/*
 * Draws game numbers from a seedable generator and secret ones from libsodium, two sources that
 * share no state.
 */
#include "platform/random.h"

#include <sodium.h>

#include <stdexcept>

namespace gm {

int Random::range(int min, int maxExclusive) {
    // An empty range takes nothing from the generator, so the draws after it are unchanged.
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(maxExclusive) - 1);
    return static_cast<int>(d(gen_));
}

float Random::rangef(float min, float max) {
    if (max <= min) return min;
    // 24 random bits over [0, 1] inclusive of both ends.
    const uint64_t bits = gen_() >> 40;
    // The divisor is 16777215, the largest 24-bit value, so u reaches exactly 1.
    const float u = static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
    return min + (max - min) * u;
}

namespace secure {

static void init() {
    // Runs once per process; sodium_init returns 1, not an error, when already initialised.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium failed to initialise");
}

uint32_t uniform(uint32_t upperExclusive) {
    init();
    return upperExclusive == 0 ? 0 : randombytes_uniform(upperExclusive);
}

std::string text(std::string_view alphabet, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out += alphabet[uniform(static_cast<uint32_t>(alphabet.size()))];
    return out;
}

}  // namespace secure
}  // namespace gm

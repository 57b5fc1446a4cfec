#include "platform/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets.h"

namespace gm {
namespace {

// Draws random numbers from per-frame updates, delayed and repeating calls and taps, and
// writes everything it sees with the times at which it saw it.
class recorder : public Comp<recorder> {
public:
    // Set by the scene builder. note() writes through it unchecked, so it must be set before the
    // first call runs.
    std::vector<std::string>* log = nullptr;
    void start() override {
        invokeRepeating("tick", 0.25, 0.5, [this] { note("tick"); });
        // Doubles the game's speed partway through, so the comparison also covers scaled time.
        invoke("scale", 1.0, [this] { loop().setTimeScale(2); });
    }
    void update(float dt) override {
        acc += dt;
        if (acc > 0.3f) {
            // Drops what went over 0.3 instead of carrying it on, so the notes depend on the exact
            // frame steps.
            acc = 0;
            note("update");
        }
    }
    void tapped() {
        note("tap");
        invoke("after", 0.2, [this] { note("after"); });
    }
    // Each line draws one number from the engine's generator. One call too many, too few or out of
    // order therefore shifts the numbers of all later lines and shows up in the log.
    void note(const std::string& what) {
        log->push_back(what + " t=" + std::to_string(loop().time()) + " r=" +
                       std::to_string(engine().random().range(0, 1000)) + " utc=" +
                       std::to_string(engine().clock().nowEpoch()));
    }
    float acc = 0;
};

// One complete run: engine, log and scene. The scene builder keeps this and the address of log, so
// a Session must not be copied or moved.
struct Session {
    static EngineOptions options() {
        EngineOptions o;
        o.seed = 77;
        // Two seconds before the end of the month. The 240 frames of 1/60 s last four seconds, so
        // the logged times cross into April.
        o.start = {2026, 3, 31, 23, 59, 58};
        return o;
    }
    Engine engine{options()};
    std::vector<std::string> log;
    Session() {
        engine.setSceneBuilder([this](Scene& s) {
            Object& o = s.create("rec");
            auto& r = o.add<recorder>();
            r.log = &log;
            auto& b = o.add<Button>();
            Ref<recorder> rr(r);
            b.onClick.push_back([rr] { rr->tapped(); });
        });
        // The builder has to be set before this call, which is what creates the recorder and its
        // button.
        engine.buildScene();
    }
    void input() {
        const uint64_t f = engine.loop().frameCount();
        // Frames 40 and 41 are next to each other, so the second tap comes while the first one's
        // delayed call of 0.2 s is still waiting. Frame 150 comes after the change of time scale.
        if (f == 40 || f == 41 || f == 150) engine.scene().find("rec")->get<Button>()->tap();
    }
};

TEST(Engine, RealAndVirtualTimeDriversGiveTheSameResults) {
    const float dt = 1.0f / 60;
    Session virt;
    for (int i = 0; i < 240; ++i) {
        virt.engine.frame(dt);
        // Input follows the frame, as in the real-time driver's per-frame callback. Another order
        // would move the taps.
        virt.input();
    }

    Session real;
    std::vector<double> periods;
    int frames = 0;
    real.engine.runRealtime([&] { return frames == 240; }, [&] { ++frames; real.input(); },
                            [&](double period) {
                                periods.push_back(period);
                                // Returns the float step rather than the period passed in, so both
                                // engines advance by exactly the same amount.
                                return static_cast<double>(dt);
                            });
    // Keeps two empty or nearly empty logs from counting as agreement.
    ASSERT_GT(virt.log.size(), 10u);
    EXPECT_EQ(real.log, virt.log);
    EXPECT_DOUBLE_EQ(periods.front(), 1.0 / 60);
}

TEST(Engine, TheRealTimeDriverPacesFramesAtTheFrameRateCap) {
    Engine engine{EngineOptions{}};
    engine.loop().setTargetFrameRate(30);
    std::vector<double> periods;
    engine.runRealtime([&] { return engine.loop().frameCount() == 3; }, {}, [&](double period) {
        periods.push_back(period);
        return period;
    });
    EXPECT_EQ(periods, (std::vector<double>{1.0 / 30, 1.0 / 30, 1.0 / 30}));
    // Three frames of 1/30 s make 0.1 s. The tolerance allows for rounding in the sum.
    EXPECT_NEAR(engine.loop().unscaledTime(), 0.1, 1e-5);
}

TEST(Engine, TheVirtualClockIsUtcAndFollowsUnscaledTime) {
    EngineOptions opts;
    opts.start = {2024, 2, 28, 23, 59, 59};
    Engine engine{opts};
    engine.loop().setTimeScale(0);   // a frozen game still sees the clock move
    engine.advanceSeconds(1);
    UtcTime t = engine.clock().now();
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 0);
    // In all 1.999 s have passed since 23:59:59, which is 00:00:00.999. The second is cut off, not
    // rounded up.
    engine.advanceSeconds(0.999);
    EXPECT_EQ(engine.clock().now().second, 0);
    engine.clock().set({2031, 12, 31, 23, 59, 59});
    engine.advanceSeconds(1);
    t = engine.clock().now();
    EXPECT_EQ(t.year, 2032);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.second, 0);
}

TEST(Clock, CalendarArithmetic) {
    struct Case {
        UtcTime t;
        int64_t epoch;
    };
    // The last case lies one second before the epoch, where a division that rounds toward zero
    // would pick the wrong day.
    for (const Case& c : {Case{{1970, 1, 1, 0, 0, 0}, 0}, Case{{2000, 2, 29, 12, 30, 15}, 951827415},
                          Case{{2026, 1, 1, 12, 0, 0}, 1767268800}, Case{{1969, 12, 31, 23, 59, 59}, -1}}) {
        EXPECT_EQ(toEpoch(c.t), c.epoch);
        UtcTime back = fromEpoch(c.epoch);
        EXPECT_EQ(back.year, c.t.year);
        EXPECT_EQ(back.month, c.t.month);
        EXPECT_EQ(back.day, c.t.day);
        EXPECT_EQ(back.hour, c.t.hour);
        EXPECT_EQ(back.minute, c.t.minute);
        EXPECT_EQ(back.second, c.t.second);
    }
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    // Centuries are leap years only when divisible by 400: 1900 is not, 2000 is.
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(2025, 4), 30);
    EXPECT_EQ(daysInMonth(2025, 12), 31);
}

TEST(Random, RangesKeepTheirDocumentedBounds) {
    Random r(5);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(10, 35);   // 10..34
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 35);
        sawMin |= v == 10;
        sawMaxMinusOne |= v == 34;
        const int w = r.rangeInclusive(1, 100);
        ASSERT_GE(w, 1);
        ASSERT_LE(w, 100);
        const float f = r.rangef(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    // The 2000 draws spread over 25 values, so both ends should turn up, and the fixed seed makes
    // the outcome repeatable.
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.range(3, 3), 3);
    // An empty or reversed range returns its lower bound.
    EXPECT_EQ(r.range(3, 1), 3);
    Random a(9), b(9);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.range(0, 1 << 30), b.range(0, 1 << 30));
}

TEST(Random, SecureTextUsesTheAlphabet) {
    const std::string t = secure::text("ab", 64);
    EXPECT_EQ(t.size(), 64u);
    EXPECT_EQ(t.find_first_not_of("ab"), std::string::npos);
    EXPECT_LT(secure::uniform(10), 10u);
}

}  // namespace
}  // namespace gm

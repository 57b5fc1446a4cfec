/*
 * Checks that readJsonText refuses text that is nested too deeply, holds whole numbers outside 64
 * bits or is malformed, and that it says which. It returns an error text, or nothing when the
 * document was read into the output argument. Each table case runs on a thread with a small stack,
 * so code that recursed once per level would crash on the 65,000-level inputs instead of passing
 * by luck on a large stack.
 */
#include "platform/json_text.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

namespace gm {
namespace {

// Repeats open and close around inner: two levels of brackets around 1 give [[1]]. An empty close
// leaves the text unclosed.
std::string nested(size_t levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (size_t i = 0; i < levels; ++i) s += open;
    s += inner;
    for (size_t i = 0; i < levels; ++i) s += close;
    return s;
}

// Runs `fn` on a thread whose stack is 1 MiB, where a recursive walk of 65,000 levels
// would overflow.
void onSmallStack(std::function<void()> fn) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t th;
    // The lambda captures nothing, since pthread_create takes a plain function pointer. The
    // function to run travels through the void pointer.
    auto body = [](void* p) -> void* {
        (*static_cast<std::function<void()>*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&th, &attr, body, &fn), 0);
    // fn lives in this call's frame and the thread uses it by address, so the join has to come
    // before returning.
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);
}

TEST(JsonText, RefusesTooDeepTooWideAndBrokenTextBeforeBuildingIt) {
    struct Case {
        std::string name, text;
        size_t depth;
        const char* error;   // null: accepted
    };
    // A plain value has depth 0, and arrays and objects both count as levels, while brackets
    // inside texts do not. The deep unclosed text must report its depth rather than a syntax
    // error, so the depth is refused before the end is reached. Whole numbers have to fit a signed
    // 64-bit integer, so 9223372036854775808 is refused although it would fit an unsigned one.
    const std::vector<Case> cases = {
        {"scalar", "12", 0, nullptr},
        {"at_the_limit", nested(31, "[", "1", "]"), 31, nullptr},
        {"one_too_deep", nested(32, "[", "1", "]"), 31, "JSON nested deeper than 31 levels"},
        {"objects_count_too", nested(3, "{\"a\":", "1", "}"), 2, "nested deeper than 2 levels"},
        {"brackets_in_texts_do_not", "{\"a\":\"[[[[{{{{\"}", 1, nullptr},
        {"deep_arrays", nested(65000, "[", "", "]"), 32, "nested deeper than 32 levels"},
        {"deep_objects", nested(65000, "{\"k\":", "0", "}"), 32, "nested deeper than 32 levels"},
        {"deep_and_unclosed", nested(65000, "[", "", ""), 32, "nested deeper than 32 levels"},
        {"largest_int", "9223372036854775807", 0, nullptr},
        {"smallest_int", "-9223372036854775808", 0, nullptr},
        {"above_int64", "9223372036854775808", 0, "the whole number 9223372036854775808 is outside the 64-bit range"},
        {"above_uint64", "[18446744073709551616]", 1, "18446744073709551616 is outside the 64-bit range"},
        {"below_int64", "{\"a\":-9223372036854775809}", 1, "-9223372036854775809 is outside the 64-bit range"},
        {"floats_stay_floats", "[1e300, 2.5, 1E3, 0.0]", 1, nullptr},
        {"float_overflow", "1e999", 0, "number overflow"},
        {"syntax", "{\"a\":}", 1, "syntax error"},
        {"empty", "", 0, "syntax error"},
        {"trailing", "1 2", 0, "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        onSmallStack([&] {
            nlohmann::json out;
            const auto err = readJsonText(c.text, c.depth, out);
            if (!c.error) {
                EXPECT_FALSE(err) << *err;
                EXPECT_FALSE(out.is_discarded());
            } else {
                // Guards the uses of err below. It leaves only this lambda, so the remaining cases
                // still run.
                ASSERT_TRUE(err);
                EXPECT_NE(err->find(c.error), std::string::npos) << *err;
                // The parser library's own exception prefix must not reach the message.
                EXPECT_EQ(err->find("json.exception"), std::string::npos) << *err;
            }
        });
    }
    // Both ends of the range must come back exactly, which they would not after a detour through
    // double.
    nlohmann::json big;
    ASSERT_FALSE(readJsonText("[9223372036854775807,-9223372036854775808]", 1, big));
    EXPECT_EQ(big[0].get<int64_t>(), INT64_MAX);
    EXPECT_EQ(big[1].get<int64_t>(), INT64_MIN);
}

}  // namespace
}  // namespace gm

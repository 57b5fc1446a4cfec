#pragma once
// Checks and normalisation shared by every backend: values as the database stores them
// and query descriptions it can answer.
#include <optional>
#include <string>

#include "platform/db.h"

namespace gm {

// Most segments a path plus the value stored under it may span.
constexpr size_t kDbMaxDepth = 32;

// Brings a value into stored form: whole floating numbers become integers, arrays become
// objects keyed "0", "1", ..., null members and empty objects vanish. Fails on non-finite
// numbers, bad member keys, or a tree deeper than `depthLeft` levels.
std::optional<std::string> normaliseValue(Json& value, size_t depthLeft);

// Checks a query and normalises its bound values; `child` is the order-by child split.
std::optional<std::string> checkQuery(QuerySpec& qspec, std::vector<std::string>& child);

// Joins segments with "/" ("" for the root).
std::string joinPath(const std::vector<std::string>& path);

// Shortest text for a number: integers in decimal, whole floating numbers without a fraction.
std::string numberText(const Json& number);

}  // namespace gm

#pragma once
// The strict check of device JSON in one pass that builds nothing: a repeated key in one object
// (compared as decoded text), nesting deeper than 64 values, a malformed escape, a number beyond
// the range of a double or anything after the value refuses the text. What it accepts still meets
// Qt's reader, which refuses all else that is not JSON; so the pair refuses exactly what the
// device libraries' strict reader or Qt's would, at a fraction of a DOM's cost.
#include <cstddef>

namespace DeviceJson {

constexpr int kMaxNesting = 64;

bool strictShape(const char *text, size_t length);

}  // namespace DeviceJson

#pragma once
// The pieces of the record texts that the record search and the thumbnail sessions share: the
// request's stream and times, a recording's "time" text, and compact JSON.
#include "BvNet/BvNet.h"

#include <json/value.h>

#include <string>

namespace recordtexts {

// "main stream" 0, "sub stream" 1, "mobile stream" 2, anything else 0.
int StreamNumber(const std::string& text);
// "%d-%d-%d %d:%d:%d" into a time record; false when the text does not hold six numbers.
bool ReadDateTime(const std::string& text, BvNetDateTime& out);
// Seconds since 1970 of a time record, the device's wall clock taken as it is.
int64_t Seconds(const BvNetDateTime& t);
// "yyyy-mm-dd hh:mm:ss - yyyy-mm-dd hh:mm:ss" of a recording's begin and end.
std::string TimeText(const BvNetDateTime& begin, const BvNetDateTime& end);
// One line of JSON without indentation.
std::string Compact(const Json::Value& v);

}  // namespace recordtexts

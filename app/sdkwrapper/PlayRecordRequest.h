#pragma once
// The local recording of a play instance as a record request asks for it ("file name",
// "picture name", "max single file size"): the same request for the family's sessions and for
// ONVIF previews.
namespace Json {
class Value;
}

// The play library's answer: 0 when the recording started.
int start_play_record(void* play, const Json::Value& req);

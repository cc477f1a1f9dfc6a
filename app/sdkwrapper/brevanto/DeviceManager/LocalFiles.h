#pragma once
// What the local file sessions share: the play library's file list built from a request, and
// the wrapper's codes for the play library's open failures.
#include "BvPlay/BvPlayFile.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace localfiles {

// One entry: the path cut to 1023 bytes, the password to 63.
PlayFileListItem entry(const std::string& path, const std::string& password, uint64_t begin = 0, uint64_t end = 0);
// -8 not found, -9 not readable, -10 password needed, -15/-16 foreign MP4, -2 anything else.
int open_result_code(int playResult);
// The log line's error word of such a code.
const char* open_result_word(int code);
// Opens the entries as one time line on the play instance; the mapped code (0 opened). The
// session's start line is logged for a failure.
int open(void* play, std::vector<PlayFileListItem>& entries, const char* session);
// Stops and destroys the session's play instance, if any, and forgets both its handles.
void end_play(void*& play, void*& playHandle);

}  // namespace localfiles

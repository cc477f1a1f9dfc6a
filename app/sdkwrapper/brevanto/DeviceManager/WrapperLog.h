#pragma once
// The wrapper's log lines: a local-time prefix, cut to 256 bytes, handed to the log line
// callback and the wrapper's log file when either is set; skipped when neither is.
#include <cstdint>
#include <cstdio>

typedef void (*bv_log_line_callback)(const char* line, unsigned long long value);

void sdk_wrapper_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Process-wide sinks; null clears them.
void sdk_wrapper_set_log_callback(bv_log_line_callback callback);
void sdk_wrapper_set_log_file(FILE* file);
// Closes the wrapper's log file, if one is set, and forgets it.
void sdk_wrapper_close_log_file();

#pragma once
// Converting a local recording into another record format (the target's extension chooses it)
// in a play instance of its own. The conversion belongs to no device, so a logout frees nothing
// under it. Handles are integers looked up in a table; 0 is none.
namespace LocalFileConversion {

// Called on a play-library thread with {"progress": n} (n rising in tens, 100 when the source is
// read to its end) and the user value; it must only copy and post.
using Progress = void (*)(const char *json, void *user);

// Any thread. Starts converting; 0 when the source or target cannot be opened.
int start(const char *source, const char *target, Progress progress, void *user);
// Stops the conversion (waiting for the frame being written), completes or drops the target
// as far as it got, and frees the instance; no progress call runs after it returns. -1 for an
// unknown handle.
int stop(int handle);

}  // namespace LocalFileConversion

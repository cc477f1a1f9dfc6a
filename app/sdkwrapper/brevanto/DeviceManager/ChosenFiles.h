#pragma once
// The local files the operator chose in the configuration window's file choosers. Pages that
// send a local file's bytes to a device take the path from a save text, which a device's own
// web page may have written: they read only a path entered here, and only a regular file.
#include <cstdint>
#include <string>

// Enters a path the operator chose (the most recent few are kept). Any thread.
void choose_local_file(const std::string& path);
// Forgets every chosen path.
void forget_chosen_files();

// A chosen regular file opened for reading: the descriptor, or -1 when the path was not chosen,
// cannot be opened or is not a regular file (a directory, a FIFO, a device). *size gets its
// length. The caller closes the descriptor.
int open_chosen_file(const std::string& path, uint64_t* size);
// Reads up to `room` bytes of an open file into `to`; the bytes read.
size_t read_chosen_file(int fd, uint8_t* to, size_t room);

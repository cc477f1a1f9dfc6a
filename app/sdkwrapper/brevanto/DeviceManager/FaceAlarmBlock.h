#pragma once
// The binary alarm block (report type 0) of a face alarm report: its faces and snapped objects
// as the JSON texts {"FaceInfo": [...]} and {"SnapedObjInfo": [...]}, pictures and features in
// Base64. Every offset and length of the block is checked before it is read.
#include <cstddef>
#include <cstdint>
#include <string>

struct FaceAlarmBlockTexts
{
    std::string faces;    // empty when the block holds no face
    std::string objects;  // empty when it holds no object
    int version = 0;      // the block version
};

// False when the block is ignored or dropped as a whole (too short, a version below 2, an item
// or data block that does not fit, an item head shorter than its own length word).
bool parse_face_alarm_block(const uint8_t* data, size_t length, FaceAlarmBlockTexts& out);

// Seconds since 1970 of a date and time counted as UTC (year in full).
uint32_t face_alarm_block_seconds(int year, int month, int day, int hour, int minute, int second);

#pragma once
// Sectioned firmware files (upgrade types 3 and 6): a 276-byte head with a check word at
// offset 4 and the section count at offset 12, then 92-byte section entries (position at 8,
// length at 12, section number at 16). Every value is checked against the file before use.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bvnet {

constexpr size_t kFirmwareHead = 276;
constexpr size_t kFirmwareEntry = 92;

struct FirmwareSection
{
    uint32_t position = 0;
    uint32_t length = 0;
    uint32_t number = 0;  // 0 to 31
};

// CRC-32 of the reflected IEEE polynomial, starting from `crc`, without final inversion.
uint32_t UpgradeCrc(uint32_t crc, const uint8_t* data, size_t length);

// The sections of a sectioned file; false when the head, an entry or a section lies outside the
// file, a section number is above 31, or the check word does not match.
bool ReadFirmwareSections(const std::vector<uint8_t>& file, std::vector<FirmwareSection>* sections);

// The camera progress records of one message body: its first word is the record size, each
// record holds at least size, channel, result and percent (10 bytes); `each` gets every whole
// record. False when the body holds no record this client can read.
constexpr uint32_t kCameraRecordMin = 10;
bool ForEachCameraRecord(const uint8_t* body, uint32_t length, const std::function<void(const uint8_t*)>& each);

}  // namespace bvnet

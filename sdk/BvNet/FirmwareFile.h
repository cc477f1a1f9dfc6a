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
// The same over bytes of a read-only file mapping: false, instead of the process's end, when
// a page cannot be read because the file was cut short meanwhile (the fault is caught on the
// calling thread; faults elsewhere go to the handler that was there before).
bool MappedUpgradeCrc(uint32_t crc, const uint8_t* data, size_t length, uint32_t* out);
// The check word of A followed by B from the check word of A (from any start) and that of B
// (from 0) and B's length, without reading B again.
uint32_t UpgradeCrcJoin(uint32_t first, uint32_t second, size_t secondLength);

// The sections of a sectioned file; false when the head, an entry or a section lies outside the
// file, a section number is above 31, or the check word does not match. With `sectionCrcs`,
// each section's check word from 0 too, taken from the same one pass over the file.
bool ReadFirmwareSections(const uint8_t* file, size_t size, std::vector<FirmwareSection>* sections,
                          std::vector<uint32_t>* sectionCrcs = nullptr);
// The same check of a file of `size` bytes read through `bytes(offset, length, out)`, which
// gives a pointer to `length` bytes from `offset` (at most kFirmwareChunk at a time, valid
// until its next call) or null when they cannot be read, so the file is never held whole;
// `head` gets the head and its entries (the start of the file, for the announcement).
constexpr size_t kFirmwareChunk = size_t(1) << 20;
using FirmwareBytes = std::function<const uint8_t*(size_t offset, size_t length)>;
// With `rangeCrc`, the check word from 0 of the bytes from `begin` to `end` comes from it (false:
// they could not be read) instead of from `bytes`, so a caller may read and check a long range
// in parallel pieces; `bytes` still gives the head and the entries.
using FirmwareRangeCrc = std::function<bool(size_t begin, size_t end, uint32_t* crc)>;
bool ReadFirmwareSections(const FirmwareBytes& bytes, size_t size, std::vector<uint8_t>* head,
                          std::vector<FirmwareSection>* sections, std::vector<uint32_t>* sectionCrcs,
                          const FirmwareRangeCrc& rangeCrc = nullptr);
inline bool ReadFirmwareSections(const std::vector<uint8_t>& file, std::vector<FirmwareSection>* sections,
                                 std::vector<uint32_t>* sectionCrcs = nullptr)
{
    return ReadFirmwareSections(file.data(), file.size(), sections, sectionCrcs);
}

// The camera progress records of one message body: its first word is the record size, each
// record holds at least size, channel, result and percent (10 bytes); `each` gets every whole
// record. False when the body holds no record this client can read.
constexpr uint32_t kCameraRecordMin = 10;
bool ForEachCameraRecord(const uint8_t* body, uint32_t length, const std::function<void(const uint8_t*)>& each);

}  // namespace bvnet

// The user list page's conversions over arbitrary bytes: 272-byte user records as a device sends
// them turned into the JSON answer, that answer written back into the records (a save of an
// unchanged list), and the bytes themselves taken as the text of a save.
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<userrecords::Record> records;
    for (size_t off = 0; off + userrecords::kRecordSize <= size && records.size() < userrecords::kMaxRecords;
         off += userrecords::kRecordSize) {
        userrecords::Record r;
        std::memcpy(r.data(), data + off, r.size());
        records.push_back(r);
    }
    const std::string answer = userrecords::toJson(records);
    userrecords::fromJson(answer, records);
    if (records.empty())
        records.emplace_back();
    userrecords::fromJson(std::string(reinterpret_cast<const char*>(data), size), records);
    volatile size_t sink = records.size();
    (void)sink;
    return 0;
}

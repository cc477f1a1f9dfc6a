// Directory and DDNS server replies over arbitrary bytes: the first byte picks the reader,
// the rest is the reply as received (any length; the readers take the buffer's share).
#include "BvNet/DirectoryReply.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* reply = reinterpret_cast<const char*>(data + 1);
    const size_t len = size - 1;
    bvnet::DirectoryAnswer answer;
    std::string host;
    switch (data[0] % 3) {
    case 0: bvnet::ReadDirectoryReply(reply, len, answer); break;
    case 1: bvnet::ReadSvrInfoReply(reply, len, answer); break;
    default: bvnet::ReadDdnsLocation(reply, len, host); break;
    }
    return 0;
}

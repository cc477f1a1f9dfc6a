#include "sdkwrapper/PlayRecordRequest.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"

#include <cstring>
#include <string>

namespace js = bvcommon::json;

int start_play_record(void* play, const Json::Value& req)
{
    const std::string file = js::textMember(req, "file name");
    const std::string picture = js::textMember(req, "picture name");
    BVFILE_INFO_EX info;
    std::memset(&info, 0, sizeof info);
    info.recordPath = file.c_str();
    info.picturePath = picture.c_str();
    info.maxFileSizeMiB = js::intMember<int32_t>(req, "max single file size");
    return BvPlayStartlocalrecordFileEx(play, &info);
}

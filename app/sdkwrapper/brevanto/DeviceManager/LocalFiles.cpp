#include "sdkwrapper/brevanto/DeviceManager/LocalFiles.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include <algorithm>
#include <cstring>

namespace localfiles {

namespace {
void localFilesCopyCut(char* dst, size_t room, const std::string& src)
{
    const size_t n = std::min(src.size(), room - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}
}  // namespace

PlayFileListItem entry(const std::string& path, const std::string& password, uint64_t begin, uint64_t end)
{
    PlayFileListItem item;
    std::memset(&item, 0, sizeof item);
    localFilesCopyCut(item.path, sizeof item.path, path);
    localFilesCopyCut(item.password, 64, password);
    item.startTime = begin;
    item.endTime = end;
    return item;
}

int open_result_code(int playResult)
{
    switch (playResult) {
    case 0: return 0;
    case -2: return -8;
    case -3: return -9;
    case -4: return -10;
    case -5: return -15;
    case -6: return -16;
    default: return -2;
    }
}

const char* open_result_word(int code)
{
    switch (code) {
    case -8: return "bv_file_not_found";
    case -9: return "bv_file_access_error";
    case -10: return "bv_need_input_password";
    case -15: return "bv_hk_mp4_file";
    case -16: return "bv_unknown_mp4_file";
    default: return "bv_unknown_error";
    }
}

int open(void* play, std::vector<PlayFileListItem>& entries, const char* session)
{
    BvPlayNewOpenPlayFileListExParamV1 list;
    std::memset(&list, 0, sizeof list);
    list.items = entries.data();
    list.count = int32_t(entries.size());
    const int code = open_result_code(BvPlayNewOpenPlayFileListExV1(play, &list));
    if (code != 0)
        sdk_wrapper_log("[:] call <%s start> error:%s\n", session, open_result_word(code));
    return code;
}

void end_play(void*& play, void*& playHandle)
{
    if (play) {
        BvPlayStopPlay(play);
        BvPlayDestroyPlayInstance(play);
    }
    play = nullptr;
    playHandle = nullptr;
}

}  // namespace localfiles

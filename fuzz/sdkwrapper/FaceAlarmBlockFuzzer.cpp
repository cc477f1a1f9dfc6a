// The binary alarm block of face alarm reports over device-chosen bytes: every text it gives
// must be JSON.
#include "sdkwrapper/brevanto/DeviceManager/FaceAlarmBlock.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
void FaceAlarmBlockFuzzerCheck(const std::string& text)
{
    if (text.empty())
        return;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    Json::Value v;
    std::string err;
    if (!r->parse(text.data(), text.data() + text.size(), &v, &err))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FaceAlarmBlockTexts t;
    if (parse_face_alarm_block(data, size, t)) {
        FaceAlarmBlockFuzzerCheck(t.faces);
        FaceAlarmBlockFuzzerCheck(t.objects);
    }
    return 0;
}

// The one-scan gate of device JSON against the reader it replaced (the device libraries' strict
// jsoncpp reader, then Qt's): both must accept and refuse the same texts, and an accepted text
// gives the same document.
#include "base/DeviceJson.h"

#include "Common/JsonRead.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    Json::Value checked;
    bool before = size > 0 && bvcommon::json::parseStrict(text.constData(), size, &checked);
    QJsonParseError err{};
    const QJsonDocument qt = QJsonDocument::fromJson(text, &err);
    before = before && err.error == QJsonParseError::NoError;
    bool now = false;
    const QJsonDocument doc = DeviceJson::parse(text, &now);
    if (before != now || (now && doc != qt))
        std::abort();
    return 0;
}

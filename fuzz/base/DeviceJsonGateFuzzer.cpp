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
    // Qt reads only what the strict reader took: Qt 5.15 leaks on a repeated key that holds an
    // object or array, and the strict reader refuses every repeated key. Either reader refusing
    // refuses the text, so the comparison is the same.
    QJsonDocument qt;
    if (before) {
        QJsonParseError err{};
        qt = QJsonDocument::fromJson(text, &err);
        before = err.error == QJsonParseError::NoError;
    }
    bool now = false;
    const QJsonDocument doc = DeviceJson::parse(text, &now);
    if (before != now || (now && doc != qt))
        std::abort();
    return 0;
}

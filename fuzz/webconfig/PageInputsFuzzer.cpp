// What the configuration window reads from its pages and the device, one reader per first byte:
// 0 a page message (the bridge's JSON reader, its message id, and the readers of its members:
// upgrade channels, relay substitution, cloud block), 1 a request line of the picture server,
// 2 the device's answer with a camera parameter file (written to a file in memory).
#include "webconfig/WebPageMessages.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebServer.h"
#include "webconfig/webWriteFile.h"

#include "common/QtFileFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));
    switch (data[0] % 3) {
    case 0: {
        QJsonObject message;
        if (!bvWebConext::parseObject(rest, message))
            return 0;
        (void)bvWebConext::messageId(message);
        const QJsonObject d = message.value(QStringLiteral("Data")).isObject()
                                  ? message.value(QStringLiteral("Data")).toObject()
                                  : message;
        (void)WebPageMessages::upgradeChannels(d);
        WebPageMessages::Relay relay;
        relay.host = QStringLiteral("relay.example");
        relay.sender = QStringLiteral("noreply@relay.example");
        (void)WebPageMessages::substituteRelay(413, d, relay);
        (void)WebPageMessages::cloudBlock(d);
        break;
    }
    case 1: {
        const bvWebServer::Request r = bvWebServer::parseRequestLine(rest);
        (void)bvWebServer::acceptable(r, QByteArrayLiteral("00112233445566778899aabbccddeeff"));
        break;
    }
    default: {
        static const QString path = bvfuzz::tempDir()->filePath(QStringLiteral("ipcParamPage_CH1"));
        (void)webWriteFile::writeChFile(rest, path);
        break;
    }
    }
    return 0;
}

// Remote playback's readers over device-chosen bytes: the session's "PIC_getPicture" reply, and
// the same bytes, when they are a JSON object, as a picture search, month and tag search answer.
#include "base/DeviceJson.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "videowindow/PlaybackTagRequests.h"

#include <QJsonObject>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const PlaybackPictures::PageReply page = PlaybackPictures::readPageReply(input);
    for (const QJsonObject &p : page.pictures) {
        PlaybackPictures::decodePicture(p.value(QLatin1String("Image")).toString());
        PlaybackPictures::tileTimeText(PlaybackPictures::sessionTileTime(p.value(QLatin1String("Time")).toArray()));
    }
    bool ok = false;
    const QJsonObject reply = DeviceJson::parse(input, &ok).object();
    if (!ok)
        return 0;
    QStringList ids;
    PlaybackPictures::readSearch(reply, &ids);
    PlaybackPictures::readMonthMarks(reply);
    for (const tagDevInfo_ &t : PlaybackTagRequests::readSearchAnswer(reply, 1))
        PlaybackTagRequests::renameBody(t, t.tagName);
    const QJsonObject picture = reply.value(QLatin1String("data")).toObject().value(QLatin1String("picture")).toObject();
    PlaybackPictures::downloadStem(picture.value(QLatin1String("time")).toString(), QDateTime());
    return 0;
}

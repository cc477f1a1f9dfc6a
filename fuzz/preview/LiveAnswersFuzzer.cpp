// The live window's readers of device answers over device-chosen bytes: the SDK clock answer,
// the colour answer, and the date, time and format of an HTTP clock reply (the input's first
// three lines).
#include "videowindow/PreviewDeviceAnswers.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    PreviewDeviceAnswers::timeFromClockAnswer(input);
    PreviewDeviceAnswers::colorFromAnswer(input);
    const QList<QByteArray> lines = input.split('\n');
    const auto line = [&lines](int i) { return i < lines.size() ? QString::fromUtf8(lines.at(i)) : QString(); };
    PreviewDeviceAnswers::timeFromDateTimeReply(
        QJsonObject{{"date", line(0)}, {"time", line(1)}, {"date_format", line(2)}});
    return 0;
}

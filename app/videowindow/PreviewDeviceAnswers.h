#pragma once
// Readers of what a device answers a live window: the SDK clock answer, the HTTP clock reply
// and the colour answer. Qt Core and jsoncpp only, read without throwing, so that a fuzz target
// can drive them alone.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

// The channel's colour values (message 508); all 0 when unknown.
struct PreviewColorParam
{
    quint8 hue = 0;
    quint8 brightness = 0;
    quint8 contrast = 0;
    quint8 saturation = 0;
    quint8 sharpness = 0;
    quint8 colourMode = 0;  // 2 bits
};

namespace PreviewDeviceAnswers {

// "DSTSet" of an SDK clock answer; years under 2000 count from 2000. Invalid without one.
QDateTime timeFromClockAnswer(const QByteArray &text);
// "date", "time" and "date_format" of an HTTP clock reply's "data"; invalid when unreadable.
QDateTime timeFromDateTimeReply(const QJsonObject &data);
// The colour values of a colour answer; all 0 when it does not read as a JSON object.
PreviewColorParam colorFromAnswer(const QByteArray &text);

}  // namespace PreviewDeviceAnswers

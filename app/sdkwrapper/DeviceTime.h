#pragma once
// Device times for the pages: the device's wall clock written as if UTC, as the device time
// module reads and writes it, held in a UTC QDateTime so that no zone's summer time moves it.
#include <QDateTime>
#include <QString>

namespace DeviceTime {

// "yyyy-MM-dd hh:mm:ss"; invalid for any other text or an impossible date.
QDateTime fromText(const QString &text);
QString toText(const QDateTime &t);
// The wall fields of `t`, whatever its zone, as a device time.
QDateTime wallOf(const QDateTime &t);

}  // namespace DeviceTime

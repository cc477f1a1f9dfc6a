/*
 * Turns the text or JSON a device answers into times and colour values, with failure expressed in
 * the result: an invalid QDateTime, or a colour value of 0. The raw-text readers first pass
 * through one parser that catches every exception, then check each number's kind and range before
 * narrowing it.
 */
#include "videowindow/PreviewDeviceAnswers.h"

#include <json/json.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Parses device text without throwing (jsoncpp throws on some inputs, e.g. too deep nesting).
bool parseJson(const QByteArray &text, Json::Value *out)
{
    try {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        return reader->parse(text.constData(), text.constData() + text.size(), out, &errors);
    } catch (...) {
        return false;
    }
}

// A member's number, or `def` for a missing member or one of another kind.
double number(const Json::Value &object, const char *key, double def)
{
    if (!object.isObject())
        return def;
    const Json::Value *v = object.find(key, key + std::strlen(key));
    return v && v->isNumeric() ? v->asDouble() : def;
}

}  // namespace

namespace PreviewDeviceAnswers {

QDateTime timeFromClockAnswer(const QByteArray &text)
{
    Json::Value root;
    if (!parseJson(text, &root) || !root.isObject())
        return QDateTime();
    static const char kDst[] = "DSTSet";
    // The size less one leaves out the terminating zero, which is not part of the key.
    const Json::Value *dst = root.find(kDst, kDst + sizeof kDst - 1);
    if (!dst || !dst->isObject() || dst->empty())
        return QDateTime();
    const auto field = [dst](const char *key) {
        const double v = number(*dst, key, -1);
        // The range is checked while the value is still a double, since converting one too large
        // for int is undefined.
        return v >= 0 && v <= 100000 ? int(v) : -1;
    };
    int year = field("Year");
    // A two-digit 24 becomes 2024.
    if (year >= 0 && year < 2000)
        year += 2000;
    const QDate date(year, field("Month"), field("Day"));
    const QTime time(field("Hour"), field("Minute"), field("Second"));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QDateTime timeFromDateTimeReply(const QJsonObject &data)
{
    const QString format = data.value(QLatin1String("date_format")).toString();
    // A missing or unknown format reads month first: "03/04/2024" is 4 March, but 3 April under
    // "DD/MM/YYYY".
    QString dateFormat = QStringLiteral("MM/dd/yyyy");
    if (format == QLatin1String("YYYY-MM-DD"))
        dateFormat = QStringLiteral("yyyy-MM-dd");
    else if (format == QLatin1String("DD/MM/YYYY"))
        dateFormat = QStringLiteral("dd/MM/yyyy");
    const QDate date = QDate::fromString(data.value(QLatin1String("date")).toString(), dateFormat);
    const QTime time = QTime::fromString(data.value(QLatin1String("time")).toString(), QStringLiteral("hh:mm:ss"));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

PreviewColorParam colorFromAnswer(const QByteArray &text)
{
    PreviewColorParam c;
    Json::Value o;
    if (!parseJson(text, &o) || !o.isObject())
        return c;
    // A number outside one byte reads as 0.
    const auto byte = [&o](const char *key) {
        const double v = number(o, key, 0);
        // Out-of-range values are not clamped: 300 gives 0, not 255.
        return quint8(v >= 0 && v <= 255 ? int(v) : 0);
    };
    // Keys match by exact letter case, so their mixed spelling matters.
    c.hue = byte("Chroma");
    c.brightness = byte("Brightness");
    c.contrast = byte("contrast");
    c.saturation = byte("saturation");
    c.sharpness = byte("Sharpness");
    // Keeps the low two bits: 6 becomes 2.
    c.colourMode = quint8(byte("ColorMode") & 0x3);
    return c;
}

}  // namespace PreviewDeviceAnswers

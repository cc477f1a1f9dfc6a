/*
 * Turns the signals of a BvDevParamWrap into text lines that a case can compare with a list. The
 * constructor connects a lambda to each signal it follows, and each lambda appends one line to the
 * shared list. take() hands that list over and empties it, so a case can check one step at a time.
 * Build the RecordSignals before calling loginRecord(), or what init() emits is missed.
 */
#pragma once
// Every signal of a device's capability record as one line of text, in emission order, so a
// case states its expected signals as a short list.
#include "comm/BvDevParamWrap.h"

#include <QJsonDocument>
#include <QStringList>

class RecordSignals
{
public:
    // The connections have no receiver object, so the lambdas run directly inside the emit and
    // stay connected until w is destroyed. They write through this, so the object must stay in
    // place and outlive the last signal of w.
    explicit RecordSignals(BvDevParamWrap &w)
    {
        // Zero-padded fields give one spelling per time: 5 March 2024, 7:08:09 becomes "2024-03-05
        // 07:08:09".
        auto t = [](const DateTime &d) {
            return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                                     d.minute, d.second);
        };
        auto js = [](const QJsonObject &o) {
            return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
        };
        QObject::connect(&w, &BvDevParamWrap::updateChState, [this](int ch, int type) {
            lines << QStringLiteral("chstate %1 %2").arg(ch).arg(type);
        });
        QObject::connect(&w, &BvDevParamWrap::updateChAlaram,
                         [this, t](qulonglong ch, int code, int state, DateTime at) {
                             lines << QStringLiteral("alarm %1 %2 %3 %4").arg(ch).arg(code).arg(state).arg(t(at));
                         });
        QObject::connect(&w, &BvDevParamWrap::updatePreviewAlarmPic,
                         [this, t](qulonglong ch, int code, int state, DateTime at) {
                             lines << QStringLiteral("pic %1 %2 %3 %4").arg(ch).arg(code).arg(state).arg(t(at));
                         });
        QObject::connect(&w, &BvDevParamWrap::queryDevStatus, [this] { lines << QStringLiteral("query"); });
        QObject::connect(&w, &BvDevParamWrap::hddAlaramSig,
                         [this](int d) { lines << QStringLiteral("hdd %1").arg(d); });
        QObject::connect(&w, &BvDevParamWrap::hddAlarmDevice, [this] { lines << QStringLiteral("hdddevice"); });
        // The flag prints as a number: a loss on channel 3 reads "vloss 1 3", its end "vloss 0 3".
        QObject::connect(&w, &BvDevParamWrap::videoLossReq, [this](bool lost, int ch) {
            lines << QStringLiteral("vloss %1 %2").arg(lost).arg(ch);
        });
        QObject::connect(&w, &BvDevParamWrap::httpUgradeInfo,
                         [this, js](QJsonObject &o) { lines << QStringLiteral("upgrade ") + js(o); });
        // Only the arrival is noted here; the object's content does not reach the line.
        QObject::connect(&w, &BvDevParamWrap::httpAlarmInfo,
                         [this](const QJsonObject &) { lines << QStringLiteral("httpalarm"); });
        QObject::connect(&w, &BvDevParamWrap::deviceMessage,
                         [this](const QString &m) { lines << QStringLiteral("message ") + m; });
        QObject::connect(&w, &BvDevParamWrap::updateHddStatus,
                         [this, js](const QJsonObject &o) { lines << QStringLiteral("hddstatus ") + js(o); });
        QObject::connect(&w, &BvDevParamWrap::updateHddAlarm, [this, t](int type, int state, DateTime at) {
            lines << QStringLiteral("hddalarm %1 %2 %3").arg(type).arg(state).arg(t(at));
        });
    }

    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }

    QStringList lines;
};

// A record after a login reply with the given members and channel count.
inline void loginRecord(BvDevParamWrap &w, int devType, QJsonObject reply, int factoryType = 0,
                        bool httpApi = false)
{
    w.init(devType, reply, factoryType, httpApi);
}

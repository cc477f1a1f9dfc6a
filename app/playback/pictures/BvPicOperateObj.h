#pragma once
// The stored-picture client of devices reached through the device session (no HTTP API): one
// page query "PIC_getPicture" over the device's face-parameter link, and its reply (event 1034,
// routed here by the device object) parsed into the total and the page's pictures. One
// process-wide object. GUI thread only.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include "devices/DeviceIteminfo.h"

class BvPicOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit BvPicOperateObj(QObject *parent = nullptr);

    void SetPicPlayBackParam(const QString &start, const QString &end, const QJsonArray &channels, quint64 typeBits,
                             DeviceIteminfo *device);
    // Sends the query of a page; nothing when no device with an open link is set.
    void getPlayBackPicForPage(int page);
    // The reply text of event 1034.
    void ParseJsonData(const QByteArray &text);

    int total() const { return m_total; }
    const QList<QJsonObject> &pictures() const { return m_pictures; }
    DeviceIteminfo *device() const { return m_pDevice; }

signals:
    void updatePicPageCountReq(int total);
    void updatePlayBackPicForPageReq();

protected:
    void customEvent(QEvent *event) override;

private:
    QString m_start, m_end;
    QJsonArray m_channels;
    quint64 m_typeBits = 0;
    QPointer<DeviceIteminfo> m_pDevice;
    int m_total = 0;
    QList<QJsonObject> m_pictures;
};

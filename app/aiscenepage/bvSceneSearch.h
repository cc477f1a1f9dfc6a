#pragma once
// The statistics page of the counting scenario. The host binds the device and hands it every
// real-time reply (its channel and group choosers) and its own statistics reply; its report
// view belongs to the statistics pages and is not in this module yet, so the page only keeps
// what it is given.
#include "devices/DeviceIteminfo.h"
#include <QJsonObject>
#include <QPointer>
#include <QWidget>


class bvSceneSearch : public QWidget
{
    Q_OBJECT
public:
    explicit bvSceneSearch(QWidget *parent = nullptr) : QWidget(parent) { setObjectName(QStringLiteral("m_pSearchScene")); }

    void analyseAppealobj(const QJsonObject &reply) { m_lastRealTime = reply; }
    void analyseSearchCCScenario(const QJsonObject &reply) { m_lastReport = reply; }
    QJsonObject lastRealTime() const { return m_lastRealTime; }

    QPointer<DeviceIteminfo> m_pCurDevice;

signals:
    void startWaitsig(QWidget *parent);

private:
    QJsonObject m_lastRealTime;
    QJsonObject m_lastReport;
};

#pragma once
#include "model/ViewChInfo.h"

#include <QObject>
#include <QString>

// A saved view, or one step of a cruise plan.
class BvView : public QObject
{
    Q_OBJECT
public:
    explicit BvView(QObject *parent = nullptr) : QObject(parent) {}
    BvView(const BvView &other)
        : QObject(nullptr), ScreenIndex(other.ScreenIndex), ID(other.ID), Name(other.Name),
          m_chs(other.m_chs), Time(other.Time), CruisePlanID(other.CruisePlanID)
    {
    }

    qint32 ScreenIndex = 0;
    qint64 ID = 0;
    QString Name;
    ViewChMap m_chs;
    qint32 Time = 0;
    qint64 CruisePlanID = -1;
};

#pragma once
#include "model/ViewChInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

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
    // Copies the stored members; the names in use, the parent and the object stay.
    BvView &operator=(const BvView &other)
    {
        if (this != &other) {
            ScreenIndex = other.ScreenIndex;
            ID = other.ID;
            Name = other.Name;
            m_chs = other.m_chs;
            Time = other.Time;
            CruisePlanID = other.CruisePlanID;
        }
        return *this;
    }

    qint32 ScreenIndex = 0;
    qint64 ID = 0;
    QString Name;
    ViewChMap m_chs;
    qint32 Time = 0;
    qint64 CruisePlanID = -1;
    // Names the view may not take (a preview group's siblings); filled by the caller, not stored
    // and not copied.
    QStringList m_namesInUse;
};

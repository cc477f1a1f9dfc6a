#pragma once
// One person of an attendance device's face library: the device's fields, the stored row ID,
// the page-side check state and the person's attendance corrections (not owned).
#include "attendance/AttendanceRecords.h"

#include <QList>
#include <QObject>
#include <QString>

class BvPersonData : public QObject
{
    Q_OBJECT
public:
    explicit BvPersonData(QObject *parent = nullptr) : QObject(parent) {}

    int ID = 0;
    QString Name;
    int GrpId = 0;
    int Sex = 0;
    int Age = 0;
    QString IdCode;
    QString Phone;
    QString Feature;
    int FtVersion = 0;
    int DeviceID = 0;
    int FaceId = 0;
    int CheckState = 0;
    QString Country;
    QString Nation;
    QString Job;
    QString Domicile;
    QString NativePlace;
    QString Email;
    QString Remark;
    QList<FillCheckInfo *> FillChecks;
};

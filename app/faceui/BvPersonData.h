#pragma once
// One person of a device face library as the attendance and face pages hand it around: the
// library's members and the database ID of the device the person comes from (never its name).
#include <QString>
#include <QtGlobal>

struct BvPersonData
{
    QString Name;
    int GrpId = -1;
    int Sex = 0;
    int Age = 0;
    QString Country;
    QString Nation;
    QString NativePlace;
    QString IdCode;
    QString Job;
    QString Phone;
    QString Email;
    QString Domicile;
    QString Remark;
    quint64 deviceId = 0;
};

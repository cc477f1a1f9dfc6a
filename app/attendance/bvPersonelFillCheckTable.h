#pragma once
// The manual attendance corrections of persons in the "base" database. Records passed in
// stay the caller's; records read are new and belong to the caller.
#include "attendance/AttendanceRecords.h"

#include <QList>
#include <QObject>

class bvPersonelFillCheckTable : public QObject
{
    Q_OBJECT
public:
    explicit bvPersonelFillCheckTable(QObject *parent = nullptr);
    // Blocking; on success the record's ID becomes the new row's (it stays 0 on failure).
    void addFillCheckInfos(FillCheckInfo *info);
    // Queued, one transaction, with copies of the records.
    void modifyFillCheckInfo(const QList<FillCheckInfo *> &infos);
    // Blocking; appends the person's corrections behind what the list holds.
    void getFillCheckInfos(QList<FillCheckInfo *> &infos, int personId);
    // Blocking, one transaction; an empty list runs nothing.
    void deleteFillCheckInfo(const QList<FillCheckInfo *> &infos);
};

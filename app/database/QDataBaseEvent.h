#pragma once
// The answer of a database job, delivered to the requesting object through the delivery road
// (see bvgroupTable::notifyUI). It carries values only: the job's new IDs and rows.
#include "database/bvDbRows.h"

#include <QEvent>
#include <QList>
#include <QString>

// Event types of the database answers.
enum bvDbEventType {
    DB_OPERT_DEVICE = 1030,
    DB_OPERT_GROUP = 1031,
    DB_OPERT_CHANNEL = 1032,
    DB_OPERT_RECORD_SCHEDULE = 1046,
    DB_OPERT_EMAP = 1049,
    DB_OPERT_EMAP_OBJECT = 1050,
    DB_OPERT_DELETED_CHANNEL = 1052,
    DB_OPERT_GROUP_CHANNEL_IMPORT = 1054,
};

// What the job did (m_operation).
enum bvDbOperation {
    DB_OP_ADD = 0,
    DB_OP_MODIFY = 1,
    DB_OP_DELETE = 2,
    DB_OP_LOAD = 3,
    DB_OP_ADD_MANY = 4,
    DB_OP_LIST_DONE = 5,
};

class QDataBaseEvent : public QEvent
{
public:
    QDataBaseEvent(int type, int operation, bool ok, void *target);
    QDataBaseEvent(int type, int operation, bool ok, const QString &text, void *target);
    QDataBaseEvent(int type, int operation, bool ok, void *target, const QList<quint64> &ids);

    QString m_text;
    void *m_target = nullptr;  // the receiver, set on delivery; an address to compare, never to follow
    bool m_ok = false;
    qint32 m_operation = 0;
    QList<quint64> m_ids;

    // Rows of the answer: device records stored by 1030/0 and 1030/4 (with their new IDs), the
    // device row as written by 1030/1, and the rows of the loads (1030/3, 1031/3, 1032/3) and of
    // channel adds and modifies (1032/4, 1032/1; adds with their new IDs).
    QVector<bvDeviceRecordRow> m_records;
    QVector<bvDeviceRow> m_devices;
    QVector<bvGroupRow> m_groups;
    QVector<bvChannelRow> m_channels;
};

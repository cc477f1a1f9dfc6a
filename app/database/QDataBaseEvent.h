#pragma once
// The answer of a database job, posted to the requesting object (see bvgroupTable::notifyUI).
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
    void *m_target = nullptr;
    bool m_ok = false;
    qint32 m_operation = 0;
    QList<quint64> m_ids;
};

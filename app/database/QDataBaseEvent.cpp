/*
 * Builds the answer event in three forms that carry a text, a list of IDs or neither; the row
 * vectors start empty, and a job that returns rows fills them afterwards.
 */
#include "database/QDataBaseEvent.h"

QDataBaseEvent::QDataBaseEvent(int type, int operation, bool ok, void *target)
    : QEvent(QEvent::Type(type)), m_target(target), m_ok(ok), m_operation(operation)
{
}

QDataBaseEvent::QDataBaseEvent(int type, int operation, bool ok, const QString &text, void *target)
    : QEvent(QEvent::Type(type)), m_text(text), m_target(target), m_ok(ok), m_operation(operation)
{
}

QDataBaseEvent::QDataBaseEvent(int type, int operation, bool ok, void *target, const QList<quint64> &ids)
    : QEvent(QEvent::Type(type)), m_target(target), m_ok(ok), m_operation(operation), m_ids(ids)
{
}

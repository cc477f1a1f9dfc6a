#include "database/DbAnswer.h"

#include "base/BvDelivery.h"
#include "database/QDataBaseEvent.h"

#include <QObject>

namespace DbAnswer {

void post(QObject *receiver, int type, int operation, bool success)
{
    if (!receiver)
        return;
    // The same road as the database's own answers, so that every answer keeps its place in line.
    BvDelivery::post(BvDelivery::idOf(receiver), new QDataBaseEvent(type, operation, success, nullptr));
}

int operationOf(const QEvent *event)
{
    if (const auto *e = dynamic_cast<const QDataBaseEvent *>(event))
        return e->m_operation;
    return -1;
}

}  // namespace DbAnswer

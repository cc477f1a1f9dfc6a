#include "shell/DbAnswer.h"

#include "base/BvDelivery.h"

#include <QCoreApplication>
#include <QObject>

#if defined(BV_HAVE_DATABASE)
#include "database/QDataBaseEvent.h"
#endif

namespace {

#if !defined(BV_HAVE_DATABASE)
// Without the database layer in the build, loads answer with this event.
class ShellDbAnswerEvent : public QEvent
{
public:
    ShellDbAnswerEvent(int type, int op) : QEvent(QEvent::Type(type)), operation(op) {}
    int operation;
};
#endif

}  // namespace

namespace DbAnswer {

void post(QObject *receiver, int type, int operation, bool success)
{
    if (!receiver)
        return;
#if defined(BV_HAVE_DATABASE)
    // The same road as the database's own answers, so that every answer keeps its place in line.
    BvDelivery::post(BvDelivery::idOf(receiver), new QDataBaseEvent(type, operation, success, nullptr));
#else
    Q_UNUSED(success);
    BvDelivery::post(BvDelivery::idOf(receiver), new ShellDbAnswerEvent(type, operation));
#endif
}

int operationOf(const QEvent *event)
{
#if defined(BV_HAVE_DATABASE)
    if (const auto *e = dynamic_cast<const QDataBaseEvent *>(event))
        return e->m_operation;
#else
    if (const auto *e = dynamic_cast<const ShellDbAnswerEvent *>(event))
        return e->operation;
#endif
    return -1;
}

}  // namespace DbAnswer

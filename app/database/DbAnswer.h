#pragma once
// The answer of a database load as the start-up chain reads it: an event type (1030 to 1052)
// and an operation code. Loaders post it; the chain reads only these two values.
#include <QEvent>

class QObject;

namespace DbAnswer {

constexpr int kOpFullLoad = 3;
constexpr int kOpDeletedChannels = 5;

// GUI thread: posts an answer of the given type and operation to the receiver through the
// delivery road (dropped when the receiver is gone by then).
void post(QObject *receiver, int type, int operation, bool success = true);
// The operation code of an answer, or -1 when the event is not a database answer.
int operationOf(const QEvent *event);

}  // namespace DbAnswer

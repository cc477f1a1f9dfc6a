#pragma once
// The one road by which results of worker threads (device callbacks, session reports, database
// answers) reach the objects that asked for them.
//
// A receiver is registered on the GUI thread and named by an integer id from then on; workers
// only ever hold that id. A worker posts its event (and, optionally, the values to apply) to
// one long-lived object on the GUI thread, which looks the id up through a QPointer taken at
// registration and delivers the event at once, or drops it when the receiver is gone. Nothing a
// worker does can reach a freed object, and the order of everything posted from one thread is
// the order of delivery. A burst is delivered in slices of a few milliseconds, each
// behind whatever else the event loop has waiting.
#include <QtGlobal>

#include <functional>

class QEvent;
class QObject;

namespace BvDelivery {

// 0 is nobody: events for it are dropped.
using ReceiverId = quint64;

// GUI thread only. The id of a receiver living on the GUI thread, registered on first use (the
// same object keeps its id for its life; a new object at the same address gets a new one).
// Returns 0 for null, and for an object of another thread (logged), whose events are dropped.
ReceiverId idOf(QObject *receiver);

// GUI thread only: true while the receiver of this id exists.
bool isAlive(ReceiverId receiver);

// Any thread. Takes the event: it is delivered on the GUI thread to the receiver when it still
// exists, else deleted there.
void post(ReceiverId receiver, QEvent *event);

// Any thread. apply(receiver) runs on the GUI thread right before the event is delivered, and
// only when the receiver still exists; apply and event are both dropped otherwise. Values a job
// produced are written into the caller's objects this way, never from the worker.
void post(ReceiverId receiver, QEvent *event, std::function<void(QObject *)> apply);

// Any thread. Runs fn on the GUI thread in order with the posts; fn guards what it touches
// itself (for example through QPointers taken on the GUI thread).
void run(std::function<void()> fn);

// Creates the road's object on the GUI thread; start-up calls it early. idOf also creates it
// on first use, which is always on the GUI thread.
void install();

}  // namespace BvDelivery

#pragma once
// The road of an asynchronous JSON answer: the device layer calls `callback` on its own thread
// with a token; an open token posts a copy of the answer (a QDevDataEvent of its type) to the
// receiver it names, a closed one drops it. A token is opened and closed on the GUI thread.
#include "base/BvDelivery.h"

#include <QByteArray>

namespace AsyncJsonRoute {

// The token (also the owner of the request text, which stays valid until close).
void *open(QObject *receiver, int eventType, const QByteArray &request);
const QByteArray &request(void *token);
void close(void *token);
void callback(const char *text, int length, void *token);

}  // namespace AsyncJsonRoute

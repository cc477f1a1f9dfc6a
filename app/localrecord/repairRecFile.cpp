#include "localrecord/repairRecFile.h"

#include <QMetaObject>

void repairRecFile::repairLocalRecFiles()
{
    // Nothing to repair: report done from the event loop, as the real worker would.
    QMetaObject::invokeMethod(this, &repairRecFile::sendRepairFishToUI, Qt::QueuedConnection);
}

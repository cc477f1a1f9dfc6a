#include "widgets/delegates/BvSleep.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void my_sleep(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

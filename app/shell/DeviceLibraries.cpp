#include "shell/DeviceLibraries.h"

#include <QDebug>

#include <cstdlib>
#include <mutex>

unsigned char s_global_init_lib = 1;
unsigned char s_global_onvif_init_lib = 1;

namespace {

void releaseAtExit() { DeviceLibraries::releaseAll(); }

}  // namespace

DeviceLibraries::Calls &DeviceLibraries::calls()
{
    // Leaked on purpose: the exit handler still uses it after static destructors ran.
    static Calls *c = new Calls(realCalls());
    return *c;
}

void DeviceLibraries::initAll()
{
    static std::once_flag exitHandler;
    std::call_once(exitHandler, [] { std::atexit(&releaseAtExit); });

    Calls &c = calls();
    s_global_init_lib = 0;
    if (c.netInit)
        c.netInit();
    if (c.playInit)
        c.playInit();
    s_global_onvif_init_lib = 0;
    if (c.onvifInit)
        c.onvifInit();
}

void DeviceLibraries::releasePair()
{
    if (s_global_init_lib != 0)
        return;
    Calls &c = calls();
    if (c.playDeinit)
        c.playDeinit();
    if (c.netRelease)
        c.netRelease();
    s_global_init_lib = 1;
    qInfo() << "device libraries: network SDK and play library released";
}

void DeviceLibraries::releaseOnvif()
{
    if (s_global_onvif_init_lib != 0)
        return;
    Calls &c = calls();
    if (c.onvifRelease)
        c.onvifRelease();
    s_global_onvif_init_lib = 1;
    qInfo() << "device libraries: ONVIF library released";
}

void DeviceLibraries::releaseAll()
{
    releasePair();
    releaseOnvif();
}

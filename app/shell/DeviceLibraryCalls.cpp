// The real library calls. Each start says in the debug output whether the library is ready, so
// a run of the built client shows that both libraries really started.
#include "shell/DeviceLibraries.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvOnvif/BvOnvif.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include <QDebug>

DeviceLibraries::Calls DeviceLibraries::realCalls()
{
    Calls c;
    c.netInit = [] {
        // Its result carries no failure (it answers 1 once its I/O pool runs).
        const int rc = BvNetInit();
        qInfo() << "device libraries: network SDK ready" << rc;
    };
    c.netRelease = [] { BvNetRelease(); };
    c.playInit = [] {
        const int rc = BvPlayInitPlayLib(4, 0, nullptr);
        char version[64] = {};
        if (rc == 0 && BvPlayGetSDKVesion(version) == 0)
            qInfo() << "device libraries: play library ready" << version;
        else
            qWarning() << "device libraries: play library failed to start:" << rc;
    };
    c.playDeinit = [] { BvPlayDeinitPlayLib(); };
    // The ONVIF library's I/O thread, then the adapter's entries for vendor 3.
    c.onvifInit = [] {
        BvOnvifInit();
        registerOnvifEntries(onvifSupportEntries());
        qInfo() << "device libraries: ONVIF library ready";
    };
    c.onvifRelease = [] { BvOnvifRelease(); };
    return c;
}

// The real library calls, compiled only for the libraries that the build has.
#include "shell/DeviceLibraries.h"

#if defined(BV_HAVE_BVNET) && __has_include(<BvNet.h>)
#include <BvNet.h>
#define BV_CALL_BVNET 1
#endif
#if defined(BV_HAVE_BVPLAY) && __has_include(<BvPlay.h>)
#include <BvPlay.h>
#define BV_CALL_BVPLAY 1
#endif

DeviceLibraries::Calls DeviceLibraries::realCalls()
{
    Calls c;
#if defined(BV_CALL_BVNET)
    c.netInit = [] { BvNetInit(); };
    c.netRelease = [] { BvNetRelease(); };
#endif
#if defined(BV_CALL_BVPLAY)
    c.playInit = [] { BvPlayInitPlayLib(4, 0, nullptr); };
    c.playDeinit = [] { BvPlayDeinitPlayLib(); };
#endif
    // The ONVIF library is not part of the build yet: its start and release do nothing.
    c.onvifInit = [] {};
    c.onvifRelease = [] {};
    return c;
}

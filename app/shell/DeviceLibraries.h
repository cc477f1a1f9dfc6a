#pragma once
// Start and release of the three device libraries, each released exactly once whichever path
// ends the process: the pair (network SDK and play library) and the ONVIF library each have
// a one-byte guard, 1 meaning nothing to release and 0 initialised.
#include <functional>

extern unsigned char s_global_init_lib;
extern unsigned char s_global_onvif_init_lib;

class DeviceLibraries
{
public:
    struct Calls
    {
        std::function<void()> netInit;
        std::function<void()> playInit;
        std::function<void()> onvifInit;
        std::function<void()> playDeinit;
        std::function<void()> netRelease;
        std::function<void()> onvifRelease;
    };

    // BvNetInit, BvPlayInitPlayLib(4, 0, null), BvOnvifInit; results are not looked at.
    // Also registers the process-exit handler that releases what is still marked 0.
    static void initAll();
    // BvPlayDeinitPlayLib then BvNetRelease, only while the pair's guard is 0.
    static void releasePair();
    // BvOnvifRelease, only while its guard is 0.
    static void releaseOnvif();
    static void releaseAll();

    // The calls made; tests replace them to count, the client uses the real libraries.
    static Calls &calls();
    static Calls realCalls();
};

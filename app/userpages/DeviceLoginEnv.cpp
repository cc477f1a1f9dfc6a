/*
 * Holds the one shared hook table, built on the first get().
 */
#include "userpages/DeviceLoginEnv.h"

DeviceLoginEnv &DeviceLoginEnv::get()
{
    static DeviceLoginEnv env;
    return env;
}

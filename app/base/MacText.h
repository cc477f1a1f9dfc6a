#pragma once
// The one form of a MAC address inside the client: octets separated by "-". Devices and
// switches write ":" (login answers, switch broadcast answers, recorder IP channels); every
// MAC that is compared or used as a key passes through here once, where it enters.
#include <QString>

inline QString bvMacText(QString mac)
{
    return mac.replace(QLatin1Char(':'), QLatin1Char('-'));
}

#pragma once
// Small pieces the recovery pages build their forms from.
#include <QLatin1String>

namespace devicemanage {

// "Operation failed.": shown when a secret cannot be sealed or hashed and nothing is sent.
constexpr int kOperationFailedText = 171;
// The device asks for a hash round count outside the floor and the cap.
constexpr int kHashRoundsRefusedText = 9101;

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace devicemanage

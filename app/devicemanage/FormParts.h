#pragma once
// Small pieces the recovery pages build their forms from.
#include <QLatin1String>

namespace devicemanage {

// "Operation failed.": shown when a secret cannot be sealed or hashed and nothing is sent.
constexpr int kOperationFailedText = 171;

template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace devicemanage

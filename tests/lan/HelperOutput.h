#pragma once
// What a helper process of the LAN tests (the P2P agent, the directory stand-in) has printed.
#include "common/TestSupport.h"

#include <QByteArray>
#include <QElapsedTimer>

namespace bvtest {

// Collects the helper's output into `seen` until it holds `text` or `ms` have passed.
inline bool helperPrinted(HelperProcess& helper, QByteArray& seen, const QByteArray& text, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Without an event loop the pipe is read only inside a wait.
        helper.process().waitForReadyRead(50);
        seen += helper.output();
        if (seen.contains(text))
            return true;
    }
    return false;
}

}  // namespace bvtest

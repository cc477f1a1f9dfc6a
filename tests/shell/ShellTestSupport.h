#pragma once
// Settings of a shell test process: one settings file per process under a temporary folder.
#include "settings/BvAppSettingItem.h"
#include "settings/GlobalArg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>

namespace shelltest {

inline void useTemporarySettings()
{
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        *GlobalArg::settingConfigPath() = d->path() + QStringLiteral("/brevantovms.ini");
        *GlobalArg::programName() = QStringLiteral("BrevantoVMS");
        return d;
    }();
    (void)dir;
}

// Handles events until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace shelltest

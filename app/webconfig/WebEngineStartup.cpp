/*
 * Sets one Qt attribute and hands the rest over in environment variables, which the engine reads
 * when it starts, so a later call would not reach it.
 */
#include "webconfig/WebEngineStartup.h"
#include "webconfig/bvWebPage.h"

#include <QCoreApplication>
#include <QDebug>

#include <unistd.h>

namespace WebEngineStartup {

void prepare()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = bvWebPage::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
    // A flag the environment already gives is not added a second time.
    if (::geteuid() == 0 && !flags.contains("--no-sandbox")) {
        flags += " --no-sandbox";
        qWarning() << "running as root: the web pages' engine runs without its sandbox";
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // Without a display there is no OpenGL: the engine composes in software.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

}  // namespace WebEngineStartup

/*
 * Derives a scale factor from the first screen and turns it into a restart command. The factor
 * from resizeWnd() is meant for resetWnd(), which rounds it to a fixed step, then logs and returns
 * the command without running it. The single instance is created on demand under a mutex and is
 * dropped, not deleted, at exit.
 */
#include "widgets/menus/BvizeWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <mutex>

namespace {

// Guards both variables below.
std::mutex g_bvizeMutex;
BvizeWidget *g_bvizeInstance = nullptr;
// Once true it stays so, and getInstance() returns null instead of creating a second instance.
bool g_bvizeGone = false;

void releaseBvizeWidget()
{
    std::lock_guard<std::mutex> lock(g_bvizeMutex);
    // At process exit the application may already be gone; the widget was never shown,
    // so dropping it without running widget code is the safe end.
    g_bvizeInstance = nullptr;
    g_bvizeGone = true;
}

}  // namespace

BvizeWidget::BvizeWidget() : QWidget(nullptr) {}

BvizeWidget *BvizeWidget::getInstance()
{
    std::lock_guard<std::mutex> lock(g_bvizeMutex);
    if (g_bvizeGone)
        return nullptr;
    if (!g_bvizeInstance) {
        g_bvizeInstance = new BvizeWidget();
        std::atexit(releaseBvizeWidget);
    }
    return g_bvizeInstance;
}

double BvizeWidget::suggestedFactor(const QSize &screen, double physicalDpiY)
{
    const int w = screen.width();
    const int h = screen.height();
    double factor = 1.0;
    // At 1920 × 1080, 144 dpi gives 1.5, and 1280 × 1.5 just fits. 192 dpi gives 2.0, which would
    // need 2560, so the factor becomes 1.5 - 0.05 = 1.45. A screen of 1366 × 768 meets neither
    // condition and keeps 1.0.
    if ((w >= 1920 && h >= 1080) || (w <= 1023 && h <= 767)) {
        factor = physicalDpiY / 96.0;
        if (1280.0 * factor > w)
            factor = w / 1280.0 - 0.05;
    }
    return factor;
}

double BvizeWidget::scaleStep(double factor)
{
    if (factor >= 0.1 && factor <= 0.8)
        return 1.0;
    if (factor > 1.5 && factor < 1.75)
        return 1.5;
    if (factor >= 1.75 && factor < 2.0)
        return 1.75;
    if (factor >= 2.0)
        return 2.0;
    // Takes whatever the tests above leave over, such as 0.9, 1.45 or exactly 1.5.
    return 1.25;
}

QString BvizeWidget::restartArgument(double factor)
{
    // The number is written in its shortest form: "scale:1.25", but "scale:2".
    return QStringLiteral("scale:%1").arg(scaleStep(factor));
}

double BvizeWidget::resizeWnd()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 1.0;
    QScreen *s = screens.first();
    return suggestedFactor(s->geometry().size(), s->physicalDotsPerInchY());
}

QString BvizeWidget::resetWnd(double factor)
{
    // The quotes keep a path with spaces as one argument. All three texts go in with a single
    // arg() call, so a "%1" inside the path is not replaced in turn.
    const QString command = QStringLiteral("\"%1/%2.exe\" %3")
                                .arg(QCoreApplication::applicationDirPath(),
                                     QCoreApplication::applicationName(), restartArgument(factor));
    qDebug() << "resetWnd:" << command;
    return command;
}

#pragma once
// Suggests a display scale factor for the first screen and composes the restart command
// line that would apply it ("scale:<step>", the form start-up reads).
#include <QSize>
#include <QString>
#include <QWidget>

class BvizeWidget : public QWidget
{
    Q_OBJECT
public:
    // The one instance, created on first use; null after process exit clean-up.
    static BvizeWidget *getInstance();

    double resizeWnd();
    // Writes the restart command to the debug output; returns it for callers and tests.
    QString resetWnd(double factor);

    // Pure forms of the two rules above.
    static double suggestedFactor(const QSize &screen, double physicalDpiY);
    static double scaleStep(double factor);
    static QString restartArgument(double factor);

private:
    BvizeWidget();
};

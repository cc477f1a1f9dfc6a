#pragma once
// The icon exchange shared by SSPushButton and SSToolButton: four icon paths and the
// hover/press/checked switching done from the button's own event filter.
#include <QString>

class QAbstractButton;
class QEvent;

struct StatusIcons
{
    QString normal;
    QString hover;
    QString pressed;
    QString disabled;
    bool filterInstalled = false;
    bool pressedShown = false;

    enum class Outcome { None, Entered, Left };

    // Applies the exchange for one event; pushFallback: an empty pressed path falls back to
    // the hover icon; toolEnabledChange: the tool button's icon follows enabled changes.
    Outcome handle(QAbstractButton *button, QEvent *event, bool pushFallback,
                   bool toolEnabledChange);

    // Stores the four paths, shows the normal one and, once, makes the button filter its own
    // hover events.
    void set(QAbstractButton *button, const QString &normalPath, const QString &hoverPath,
             const QString &pressedPath, const QString &disabledPath);

    static void setIconPath(QAbstractButton *button, const QString &path);
    static void setListButtonHidden(QAbstractButton *button, bool hidden, class QWidget *list);
};

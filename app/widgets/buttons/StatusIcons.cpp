#include "widgets/buttons/StatusIcons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>

void StatusIcons::setIconPath(QAbstractButton *button, const QString &path)
{
    button->setIcon(QIcon(path));
}

StatusIcons::Outcome StatusIcons::handle(QAbstractButton *button, QEvent *event,
                                         bool pushFallback, bool toolEnabledChange)
{
    const bool enabled = button->isEnabled();
    const QEvent::Type type = event->type();

    if (type == QEvent::HoverEnter && enabled && !button->isChecked()) {
        if (!hover.isEmpty()) {
            setIconPath(button, hover);
            return Outcome::Entered;
        }
        return Outcome::None;
    }
    if (type == QEvent::HoverLeave && enabled && !button->isChecked()) {
        if (!normal.isEmpty()) {
            setIconPath(button, normal);
            return Outcome::Left;
        }
        return Outcome::None;
    }
    if (((button->isChecked() && !pressedShown) || type == QEvent::MouseButtonPress) && enabled) {
        if (!pressed.isEmpty())
            setIconPath(button, pressed);
        else if (pushFallback && !hover.isEmpty())
            setIconPath(button, hover);
        pressedShown = true;
        return Outcome::None;
    }
    if (toolEnabledChange && type == QEvent::EnabledChange) {
        if (enabled)
            setIconPath(button, normal);
        else if (!disabled.isEmpty())
            setIconPath(button, disabled);
        return Outcome::None;
    }
    if (button->isCheckable() && !button->isChecked() && pressedShown) {
        setIconPath(button, normal);
        pressedShown = false;
    }
    return Outcome::None;
}

void StatusIcons::setListButtonHidden(QAbstractButton *button, bool hidden, QWidget *list)
{
    button->setHidden(hidden);
    if (!list)
        return;
    const int h = button->height();
    list->setFixedHeight(hidden ? list->height() - h : list->height() + h);
}

void StatusIcons::set(QAbstractButton *button, const QString &normalPath, const QString &hoverPath,
                      const QString &pressedPath, const QString &disabledPath)
{
    normal = normalPath;
    hover = hoverPath;
    pressed = pressedPath;
    disabled = disabledPath;
    button->setIcon(QIcon(normalPath));
    if (!filterInstalled) {
        // Hover events reach the filter only when the widget asks for them.
        button->setAttribute(Qt::WA_Hover, true);
        button->installEventFilter(button);
        filterInstalled = true;
    }
}

#pragma once
// The face picture tiles draw their hover, press, selection and upload looks from boolean
// dynamic properties; the style sheet only reads a property again when the widget is repolished.
#include <QStyle>
#include <QVariant>
#include <QWidget>

// Sets the look property and repolishes the widget; false (and nothing done) when it already
// had that value.
inline bool setTileLook(QWidget *widget, const char *name, bool on)
{
    if (widget->property(name).toBool() == on)
        return false;
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    return true;
}

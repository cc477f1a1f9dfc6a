/*
 * Helpers for search option panels: one builds a time field, the other works out what a tri-state
 * all box should show.
 */
#include "widgets/filters/SearchOptionParts.h"

#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QTimeEdit>

QTimeEdit *newSearchTimeEdit(QWidget *parent, const char *name, const QTime &t)
{
    auto *e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumSize(80, 22);
    e->setDisplayFormat(QStringLiteral("hh:mm"));
    e->setTime(t);
    return e;
}

Qt::CheckState allBoxState(const QList<Widget_Playback_CheckBox *> &deciding)
{
    int shown = 0, checked = 0;
    for (const Widget_Playback_CheckBox *b : deciding) {
        if (b->isHidden())
            continue;
        ++shown;
        checked += b->isChecked() ? 1 : 0;
    }
    // The equality test comes first, so with no shown box (0 == 0) the result is checked.
    return checked == shown ? Qt::Checked : checked == 0 ? Qt::Unchecked : Qt::PartiallyChecked;
}

#pragma once
// Parts the record search option panels share: the time-of-day fields and the state of the
// tri-state all box over the boxes that decide it.
#include <QList>
#include <Qt>

class QTime;
class QTimeEdit;
class QWidget;
class Widget_Playback_CheckBox;

// An "hh:mm" time field named `name`, set to `t`.
QTimeEdit *newSearchTimeEdit(QWidget *parent, const char *name, const QTime &t);

// Checked when every shown deciding box is, unchecked when none is, partly otherwise; hidden
// boxes do not count.
Qt::CheckState allBoxState(const QList<Widget_Playback_CheckBox *> &deciding);

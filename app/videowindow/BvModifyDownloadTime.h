#pragma once
// The small dialog in which one end of the time bar's clip range is typed to the second; it
// accepts a time only inside the allowed range and on the right side of the other end.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QTime>

class QLabel;
class QPushButton;
class QTimeEdit;

class BvModifyDownloadTime : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvModifyDownloadTime(const QString &startText, const QString &endText, const QTime &lowerLimit,
                         const QTime &upperLimit, bool editingStart, QWidget *parent = nullptr);

    QString getTime() const;
    void SetTime(const QTime &t);
    // The text id of the refusal of the edited time, or 0 when it is accepted.
    int refusal() const;

    QTimeEdit *timeEdit() const { return m_edit; }
    QLabel *rangeLabel() const { return m_range; }
    QPushButton *okButton() const { return m_ok; }

private:
    bool m_editingStart;
    QString m_startText, m_endText;
    QTime m_lower, m_upper, m_start, m_end;
    QTimeEdit *m_edit = nullptr;
    QLabel *m_range = nullptr;
    QPushButton *m_ok = nullptr;
};

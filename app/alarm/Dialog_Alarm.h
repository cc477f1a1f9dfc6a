#pragma once
// The urgent alarm popup: a small red bar in the main window's bottom-right corner that gathers
// urgent device conditions (address conflicts, disk events), one pending entry per device and
// kind, the latest. A left click lists them in a modal dialog; closing that dialog with its
// close button dismisses exactly the entries it showed; the bar's own close button dismisses all.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStandardItemModel;
class QTableView;
class QToolButton;

struct EagerAlarm
{
    QString time;
    QString deviceName;
    QString type;
    QString content;
};

class Dialog_AlarmBar : public QFrame
{
    Q_OBJECT
public:
    explicit Dialog_AlarmBar(QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QToolButton *closeButton() const { return m_close; }

signals:
    void closeRequest();
    void ViewAlarm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
};

class AlarmListDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit AlarmListDialog(QWidget *parent = nullptr);
    void toRowItems(const QList<EagerAlarm> &alarms);
    QStandardItemModel *model() const { return m_model; }

private:
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
};

class Dialog_Alarm : public QWidget
{
    Q_OBJECT
public:
    Dialog_Alarm(const QString &title, QWidget *parent = nullptr);

    void inSertAlarmList(const EagerAlarm &alarm);
    const QList<EagerAlarm> &pending() const { return m_pending; }
    Dialog_AlarmBar *bar() const { return m_bar; }

    // Runs the list's modal frame and gives its result (tests replace it).
    static std::function<int(QDialog *)> &runList();

public slots:
    void closeDialog();
    void openAlarmlist();

private:
    Dialog_AlarmBar *m_bar = nullptr;
    QList<EagerAlarm> m_pending;
};

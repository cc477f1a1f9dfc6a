#pragma once
// The alarm panel under the alarm bar: the alarm list (page 0) and the event list (page 1) in a
// stack over the filter bar of check boxes by alarm kind. A click on a row's snapshot or record
// cell opens that file through the hooks the shell installs.
#include <QFrame>
#include <QTableView>
#include <QWidget>

#include <functional>

class QCheckBox;
class QStackedWidget;

class alarm_tableview : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
};

// The filter bar: one check box per kind group, all ticked at the start.
class Widget_StatusBottom : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_StatusBottom(QWidget *parent = nullptr);
    // Boxes 1 to 6: motion, video loss and hiding, PIR, alarm input, intelligent, person.
    QCheckBox *box(int n) const { return m_boxes[n - 1]; }

private:
    QCheckBox *m_boxes[6] = {};
};

class alarm_widget : public QWidget
{
    Q_OBJECT
public:
    explicit alarm_widget(QWidget *parent = nullptr);

    // What opens a clicked file (empty: nothing opens).
    static std::function<void(QWidget *parent, const QString &path)> &openPicture();
    static std::function<void(const QString &path)> &openVideo();

    alarm_tableview *alarmTable() const { return m_alarmTable; }
    alarm_tableview *eventTable() const { return m_eventTable; }
    Widget_StatusBottom *filterBar() const { return m_filter; }
    void setColumnWidth();

public slots:
    void setCurrentIndex(int index);
    void clicked(const QModelIndex &index);
    void stateChanged(int);
    void SetHideIoAlarm();
    void SetHidePirAlarm();

private:
    static void setupTable(alarm_tableview *t);

    QStackedWidget *m_stack = nullptr;
    alarm_tableview *m_alarmTable = nullptr;
    alarm_tableview *m_eventTable = nullptr;
    Widget_StatusBottom *m_filter = nullptr;
};

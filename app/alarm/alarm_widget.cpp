/*
 * Builds the alarm panel, a stack of an alarm table and an event table over a bar of kind filters,
 * and answers the operator's clicks. The rows come from the shared alarm and event lists, so the
 * panel holds none of its own. A change of a filter box makes stateChanged collect the ticked
 * kinds anew and hand them to the alarm list. A click in the alarm table is turned from a row into
 * the list's entry, whose file then goes to an installed hook.
 */
#include "alarm/alarm_widget.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/Model_Events.h"
#include "alarm/alarm_modelitem.h"
#include "alarm/alarm_tablemodel.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

Widget_StatusBottom::Widget_StatusBottom(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // Text i belongs to box(i + 1), and stateChanged relies on this order when it turns boxes into
    // kinds. The sixth box is hidden below but stays ticked, so its kind stays in the filter.
    const int texts[6] = {148, 307, 189, 5, 110, 1435};
    for (int i = 0; i < 6; ++i) {
        m_boxes[i] = new QCheckBox(LoadStringFromID(texts[i]), this);
        m_boxes[i]->setChecked(true);
        row->addWidget(m_boxes[i]);
    }
    row->addStretch();
    // The person box belongs to one device model of one edition; no edition here offers it.
    m_boxes[5]->hide();
}

// The hook is a function static handed out by reference: it is installed by assignment and shared
// by all panels.
std::function<void(QWidget *, const QString &)> &alarm_widget::openPicture()
{
    static std::function<void(QWidget *, const QString &)> f;
    return f;
}

std::function<void(const QString &)> &alarm_widget::openVideo()
{
    static std::function<void(const QString &)> f;
    return f;
}

void alarm_widget::setupTable(alarm_tableview *t)
{
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    // A view does not take ownership of its delegate, so the table is made its parent.
    t->setItemDelegate(new QStyledItemDelegate(t));
    t->setShowGrid(false);
    t->setSortingEnabled(true);
    t->horizontalHeader()->setSortIndicatorShown(true);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setHighlightSections(false);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

alarm_widget::alarm_widget(QWidget *parent) : QWidget(parent)
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(1, 0, 1, 0);
    col->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_alarmTable = new alarm_tableview(m_stack);
    m_eventTable = new alarm_tableview(m_stack);
    setupTable(m_alarmTable);
    setupTable(m_eventTable);
    alarm_tablemodel *list = alarm_tablemodel::getATModel();
    m_alarmTable->setModel(list->model());
    m_eventTable->setModel(Model_Events::getETModel()->model());
    m_eventTable->setColumnWidth(0, 130);
    m_stack->addWidget(m_alarmTable);
    m_stack->addWidget(m_eventTable);
    m_stack->setCurrentIndex(0);
    m_filter = new Widget_StatusBottom(this);
    col->addWidget(m_stack);
    col->addWidget(m_filter);
    // Widths can only be set once the tables have their models, as there are no columns to size
    // before.
    setColumnWidth();
    connect(list, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidth);
    connect(m_alarmTable, &QTableView::clicked, this, &alarm_widget::clicked);
    // Connected after the boxes were ticked in their constructor, so building the panel does not
    // run stateChanged.
    for (int i = 1; i <= 6; ++i)
        connect(m_filter->box(i), &QCheckBox::stateChanged, this, &alarm_widget::stateChanged);
}

// Also runs on the list's signal and after each filter change, so widths the operator dragged are
// then replaced.
void alarm_widget::setColumnWidth()
{
    const int widths[] = {130, 260, 130, 130, 130, 130};
    for (int c = 0; c < 6; ++c)
        m_alarmTable->setColumnWidth(c, widths[c]);
}

void alarm_widget::setCurrentIndex(int index) { m_stack->setCurrentIndex(index); }

// The kinds are gathered from all boxes, not just the changed one, so the argument is unused. With
// only boxes 1 and 4 ticked the list gets ALARM_MOTION and ALARM_IO.
void alarm_widget::stateChanged(int)
{
    QVector<ALARM_TYPE> kinds;
    if (m_filter->box(1)->isChecked())
        kinds << ALARM_MOTION;
    if (m_filter->box(2)->isChecked())
        kinds << ALARM_VIDEO_LOSS << ALARM_VT;
    if (m_filter->box(4)->isChecked())
        kinds << ALARM_IO;
    if (m_filter->box(3)->isChecked())
        kinds << ALARM_PIR;
    if (m_filter->box(5)->isChecked())
        kinds << ALARM_INTELLIGENT;
    if (m_filter->box(6)->isChecked())
        kinds << ALARM_PERSON;
    alarm_tablemodel::getATModel()->setShowAlarmType(kinds);
    setColumnWidth();
}

void alarm_widget::clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The entry belongs to the list, which drops its oldest ones, so the pointer is used within
    // this call and not kept.
    const alarm_modelitem *e = alarm_tablemodel::getATModel()->entryAtRow(index.row());
    if (!e)
        return;
    if (index.column() == 4) {
        if (e->capturePath.isEmpty())
            return;
        // The entry is const, so the separators are changed in a copy.
        const QString path = QString(e->capturePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!QFileInfo::exists(path)) {
            Msg() << LoadStringFromID(32).arg(path);
            return;
        }
        if (openPicture())
            openPicture()(this, QFileInfo(path).absoluteFilePath());
    } else if (index.column() == 5) {
        // An empty std::function throws when called, hence the test. The record path goes out as
        // stored, without a look at the disk.
        if (!e->recordPath.isEmpty() && openVideo())
            openVideo()(e->recordPath);
    }
}

// Hiding a box leaves its tick, so its kind stays shown or left out as it was.
void alarm_widget::SetHideIoAlarm() { m_filter->box(4)->hide(); }
void alarm_widget::SetHidePirAlarm() { m_filter->box(3)->hide(); }

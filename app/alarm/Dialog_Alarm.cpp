/*
 * Shows a red bar that gathers urgent alarms and lists them in a modal dialog on a left click. The
 * bar only emits signals: Dialog_Alarm connects ViewAlarm to openAlarmlist() and closeRequest to
 * closeDialog(). inSertAlarmList() fills m_pending, and openAlarmlist() gives the list dialog a
 * copy, so alarms may keep arriving while the modal loop runs.
 */
#include "alarm/Dialog_Alarm.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

Dialog_AlarmBar::Dialog_AlarmBar(QWidget *parent) : QFrame(parent)
{
    setFixedSize(252, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("background: #e43333;color: white;"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 10, 8);
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/urgentAlarm"), true)));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(icon);
    row->addStretch();
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("toolbutton"));
    m_close->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/dialog-closebutton"), true)));
    row->addWidget(m_close);
    // The title stays out of the layout and is placed by hand, so it is centred on the whole bar
    // whatever the icon and the close button take up.
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedWidth(200);
    connect(m_close, &QToolButton::clicked, this, &Dialog_AlarmBar::closeRequest);
}

void Dialog_AlarmBar::setTitle(const QString &title)
{
    m_title->setText(title);
    // With the bar 252 wide and the label 200, x is (252 - 200) / 2 = 26. The height comes from
    // the size hint, so the text has to be set first.
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->sizeHint().height()) / 2);
}

void Dialog_AlarmBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // No layout moves the title, so each resize has to place it again.
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->sizeHint().height()) / 2);
}

void Dialog_AlarmBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        qDebug() << "show Alarm info";
        emit ViewAlarm();
    }
    // Passes the press on to the parent widget. ViewAlarm is connected directly, so after a left
    // click this line is reached only when openAlarmlist() has returned, with the list already
    // closed.
    event->ignore();
}

AlarmListDialog::AlarmListDialog(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("AlarmListDialog"));
    resize(700, 300);
    setMinimumSize(700, 300);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("urgentAlarmTable"));
    m_table->setMinimumSize(700, 300);
    m_model = new QStandardItemModel(this);
    // String ids of the headers, in the column order toRowItems() fills: number, type, device,
    // time, content. A change of order must be made in both places.
    const int headers[] = {157, 12, 10, 11, 108};
    m_model->setColumnCount(5);
    for (int c = 0; c < 5; ++c) {
        auto *h = new QStandardItem(LoadStringFromID(headers[c]));
        h->setTextAlignment(Qt::AlignVCenter | Qt::AlignHCenter);
        m_model->setHorizontalHeaderItem(c, h);
    }
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int widths[] = {60, 130, 130, 130, 200};
    for (int c = 0; c < 5; ++c)
        m_table->setColumnWidth(c, widths[c]);
    col->addWidget(m_table);
}

void AlarmListDialog::toRowItems(const QList<EagerAlarm> &alarms)
{
    // The row number is worked out before the row is added, so an empty model starts at 1, and a
    // second call goes on counting from the rows already there. The model takes ownership of the
    // items.
    for (const EagerAlarm &a : alarms)
        m_model->appendRow({new QStandardItem(QString::number(m_model->rowCount() + 1)), new QStandardItem(a.type),
                            new QStandardItem(a.deviceName), new QStandardItem(a.time),
                            new QStandardItem(a.content)});
}

// Returns a reference to one function object shared by the process, so assigning to the result
// replaces the runner for later calls. By default it is exec(), which blocks until the dialog is
// closed.
std::function<int(QDialog *)> &Dialog_Alarm::runList()
{
    static std::function<int(QDialog *)> run = [](QDialog *d) { return d->exec(); };
    return run;
}

Dialog_Alarm::Dialog_Alarm(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Dialog_Alarm"));
    // The same size as the bar, which fills this widget because the grid has no margins.
    setFixedSize(252, 32);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_bar = new Dialog_AlarmBar(this);
    m_bar->setObjectName(QStringLiteral("m_pTitleBar"));
    grid->addWidget(m_bar, 0, 0);
    connect(m_bar, &Dialog_AlarmBar::closeRequest, this, &Dialog_Alarm::closeDialog);
    connect(m_bar, &Dialog_AlarmBar::ViewAlarm, this, &Dialog_Alarm::openAlarmlist);
    m_bar->setTitle(title);
}

// Device name and type together form the key. A repeat is removed and appended anew, so the list
// runs by latest report: A, B, A of one type leaves B, A. At most one entry can match, so the
// search stops at the first.
void Dialog_Alarm::inSertAlarmList(const EagerAlarm &alarm)
{
    for (int i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].deviceName == alarm.deviceName && m_pending[i].type == alarm.type) {
            m_pending.removeAt(i);
            break;
        }
    m_pending.append(alarm);
}

// Drops all pending entries but only hides the widget, so it can gather alarms again.
void Dialog_Alarm::closeDialog()
{
    m_pending.clear();
    hide();
}

void Dialog_Alarm::openAlarmlist()
{
    hide();
    // A copy, because inSertAlarmList() may change m_pending during the modal loop; the copy also
    // records what the user was actually shown.
    const QList<EagerAlarm> shown = m_pending;
    auto *list = new AlarmListDialog;
    list->toRowItems(shown);
    Dialog_Base frame(list, LoadStringFromID(1), nullptr, true, 1);
    frame.activateWindow();
    frame.raise();
    const int result = runList()(&frame);
    // With any other result nothing counts as dismissed and m_pending stays whole.
    if (result != Dialog_Base::ClosedResult)
        return;
    // Exactly the entries shown go: one that came (or was replaced) while the list was open
    // stays pending.
    for (const EagerAlarm &a : shown)
        for (int i = 0; i < m_pending.size(); ++i) {
            // All four fields are compared. If the list showed a device's entry from 10:00 and the
            // same kind came again at 10:05, the pending entry has another time, does not match
            // and stays.
            const EagerAlarm &p = m_pending[i];
            if (p.deviceName == a.deviceName && p.type == a.type && p.time == a.time && p.content == a.content) {
                // p refers into m_pending, so it must not be used after the removal; the break
                // leaves the loop at once.
                m_pending.removeAt(i);
                break;
            }
        }
}

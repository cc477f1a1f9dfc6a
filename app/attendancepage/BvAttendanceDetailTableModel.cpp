/*
 * Turns one person's captures of one day into table rows, and paints and handles the check box and
 * play button in those rows. setInfo() fills the rows, and the views read them back through
 * index() and data(). A click on the check box goes from the delegate's editorEvent() to
 * setData(), which updates the checked list and tells the header the new summary. A click on the
 * header comes back through headerViewStateToTable(). The play button bypasses the model: the
 * delegate emits playVideo() with the row number. Row numbers tie these parts together, so they
 * hold only until the next setInfo().
 */
#include "attendancepage/BvAttendanceDetailTableModel.h"
#include "faceui/RowCheckPainter.h"

#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "tree/bvaddChannelTreeView.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {
BvAttendanceDetailTableModel *g_shared = nullptr;
// Runs as a Qt post routine while the application object is being destroyed. The pointer is
// cleared so that shared() does not hand out the deleted model.
void dropShared()
{
    delete g_shared;
    g_shared = nullptr;
}
}  // namespace

BvAttendanceDetailTableModel::BvAttendanceDetailTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

BvAttendanceDetailTableModel::~BvAttendanceDetailTableModel() = default;

// Returns null when no application object exists, so callers must allow for that. The lock covers
// both the test and the creation, so two first callers cannot build two models. The clean-up
// routine is registered together with the creation, once per model built.
BvAttendanceDetailTableModel *BvAttendanceDetailTableModel::shared()
{
    static QMutex lock;
    QMutexLocker hold(&lock);
    if (!g_shared && QCoreApplication::instance()) {
        g_shared = new BvAttendanceDetailTableModel;
        qAddPostRoutine(dropShared);
    }
    return g_shared;
}

void BvAttendanceDetailTableModel::setHorizontalHeaderList()
{
    m_titles.clear();
    // The number of titles is also the column count that columnCount() and index() use. data() and
    // the delegate address columns by fixed position (0 check, 1 to 3 text, 4 play), so the order
    // here must match them.
    for (int id : {107, 808, 798, 799, 927})
        m_titles << LoadStringFromID(id);
}

// An unknown person or a null source leaves the table empty. The rows are replaced inside a model
// reset, because existing indexes carry pointers to the old row objects.
void BvAttendanceDetailTableModel::setInfo(qint64 personId, const QDate &day, DeviceIteminfo *device,
                                          BvAttendanceTableModel *from)
{
    beginResetModel();
    m_rows.clear();
    const BvAttendanceObj *rec = from ? from->getAttendanceForId(personId) : nullptr;
    if (rec) {
        // values() lists the newest first: the rows follow the order the captures were added.
        const QList<BvAttendanceObj::HumanType> caps = rec->captures.values(day);
        bvTreeModel *tree = bvTreeServices::treeModel();
        // Walks backwards to undo the newest-first order: captures added as A, B, C arrive as C,
        // B, A, and starting at index 2 lists A first.
        for (int i = caps.size() - 1; i >= 0; --i) {
            const BvAttendanceObj::HumanType &c = caps.at(i);
            if (c.status == 8)
                continue;  // an absent work day's placeholder
            auto row = std::make_shared<BvAttendanceDetailObj>();
            row->personId = personId;
            row->startTime = QDateTime(day, c.startTime);
            row->endTime = QDateTime(day, c.endTime);
            row->status = c.status;
            row->uuid = c.picId;
            // The channel name is optional: without a tree, a device or a matching channel it
            // stays empty and the row is still listed.
            if (tree && device) {
                QList<bvChannelData *> own;
                tree->getChsForDev(quint64(device->ID), own, c.channel, 2);
                if (!own.isEmpty())
                    row->chName = bvaddChannelTreeView::defaultChannelName(own.first()->m_chNo, device->AnalogNum);
            }
            // A capture without times (a placeholder) carries nothing to list.
            if (row->startTime == row->endTime && row->startTime.time().toString(QStringLiteral("hh:mm:ss")) == QLatin1String("00:00:00"))
                continue;
            // One valid time is enough to keep a capture; it is dropped here when both are
            // invalid.
            if (!c.startTime.isValid() && !c.endTime.isValid())
                continue;
            // Appending comes after the skips, so table row numbers have no gaps and need not
            // match positions in the capture list.
            m_rows.append(row);
        }
    }
    endResetModel();
}

// The result has the values of Qt::CheckState: with 3 rows, none checked gives 0, one gives 1 and
// three give 2. The empty test comes first, otherwise an empty table would compare 0 with 0 and
// report "all checked". Only counts are compared, so m_checked must hold a row at most once.
int BvAttendanceDetailTableModel::summaryState() const
{
    if (m_checked.isEmpty())
        return 0;
    return m_checked.size() == m_rows.size() ? 2 : 1;
}

// Neither setInfo() nor clearChecked() announces a check state, so this brings the header in line
// after them.
void BvAttendanceDetailTableModel::updateHeaderView() { emit checkStateToHeaderView(summaryState()); }

// State 2 checks the rows from top to bottom; any other value, partial (1) included, unchecks them
// all. The summary is not emitted back, which keeps the header and the table from triggering each
// other.
void BvAttendanceDetailTableModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_checked.clear();
    if (state == 2)
        for (int r = 0; r < m_rows.size(); ++r)
            m_checked << r;
    endResetModel();
}

QVariant BvAttendanceDetailTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    // The base class is not asked, so a vertical header gets no default row numbers.
    return QVariant();
}

int BvAttendanceDetailTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }
int BvAttendanceDetailTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

Qt::ItemFlags BvAttendanceDetailTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QModelIndex BvAttendanceDetailTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_titles.size())
        return QModelIndex();
    // The index carries a raw pointer to a row object that m_rows owns, so it must not be kept
    // across a reset.
    return createIndex(row, column, m_rows.at(row).get());
}

QVariant BvAttendanceDetailTableModel::data(const QModelIndex &index, int role) const
{
    const BvAttendanceDetailObj *r = index.isValid() ? row(index.row()) : nullptr;
    if (!r)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole) {
        const QString form = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        switch (index.column()) {
        case 1: return r->chName;
        case 2: return r->startTime.toString(form);
        case 3: return r->endTime.toString(form);
        // Columns 0 and 4 have no text; the delegate draws their content.
        default: return QVariant();
        }
    }
    // The check state has its own role instead of Qt::CheckStateRole, so the standard delegate
    // does not draw a second check box beside the painted one.
    if (role == kCheckRole && index.column() == 0)
        return m_checked.contains(index.row());
    return QVariant();
}

// Accepts the check role alone. Only Qt::Checked (2) checks the row; any other value unchecks it.
bool BvAttendanceDetailTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != kCheckRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    BvAttendanceDetailObj *r = m_rows.at(index.row()).get();
    if (value.toInt() == Qt::Checked) {
        // Appending keeps the order of checking: row 3 and then row 1 gives {3, 1}. There is no
        // search for an existing entry; editorEvent() toggles from the current state, so it does
        // not add a row twice.
        m_checked.append(index.row());
        r->isChk = 1;
    } else {
        m_checked.removeOne(index.row());
        r->isChk = 0;
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(summaryState());
    return true;
}

BvAttendanceDetailDelegate::BvAttendanceDetailDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_playButton(new SSPushButton(nullptr))
{
    m_playButton->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/attendanceplay"), true), 3, 48, 6, 0);
}

// Defined here because the header only forward declares SSPushButton, and unique_ptr needs the
// complete type to delete it.
BvAttendanceDetailDelegate::~BvAttendanceDetailDelegate() = default;

// Centres the style's indicator on a quarter of the cell's width. A 14 by 14 indicator in an 80 by
// 30 cell at 0,0 lands at x = 20 - 7 = 13 and y = 15 - 7 = 8. Painting and hit testing share this,
// so the clickable area matches what is drawn.
QRect BvAttendanceDetailDelegate::getCheckBoxRect(const QStyleOptionViewItem &option)
{
    QStyleOptionButton b;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &b, nullptr);
    const QRect &cell = option.rect;
    return QRect(cell.left() + cell.width() / 4 - indicator.width() / 2,
                 cell.top() + cell.height() / 2 - indicator.height() / 2, indicator.width(), indicator.height());
}

// A 25 pixel square centred in the cell, used for both drawing and hit testing. In a 100 by 31
// cell at 0,0 it starts at x = 37 (75 / 2 rounded down) and y = 3.
QRect BvAttendanceDetailDelegate::playRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void BvAttendanceDetailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    o.state &= ~QStyle::State_HasFocus;
    // The base class paints first, so background and selection lie under the check box or button;
    // the focus flag is cleared beforehand to avoid a focus frame.
    QStyledItemDelegate::paint(painter, o, index);
    QStyle *style = QApplication::style();
    if (index.column() == 0) {
        RowCheckPainter::draw(painter, getCheckBoxRect(option), index.data(BvAttendanceDetailTableModel::kCheckRole).toBool(),
                              index.row(), o.palette.color(QPalette::Text));
    } else if (index.column() == 4) {
        QStyleOptionButton b;
        b.rect = playRect(option.rect);
        b.state = QStyle::State_Enabled;
        // The mouse state is shared by all rows; the last mouse position decides which row's
        // button shows it.
        if (b.rect.contains(m_mousePos))
            b.state |= m_mouseState == 1 ? QStyle::State_Sunken : m_mouseState == 0 ? QStyle::State_MouseOver : QStyle::State_None;
        style->drawControl(QStyle::CE_PushButton, &b, painter, m_playButton.get());
    }
}

bool BvAttendanceDetailDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                             const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    if (index.column() == 0) {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !getCheckBoxRect(option).contains(me->pos()))
            return false;
        const bool checked = index.data(BvAttendanceDetailTableModel::kCheckRole).toBool();
        // Sends 2 or 0, the values of Qt::Checked and Qt::Unchecked that setData() expects.
        model->setData(index, checked ? 0 : 2, BvAttendanceDetailTableModel::kCheckRole);
        return true;
    }
    if (index.column() == 4)
        return PlayEvent(event, option, index);
    return false;
}

// The return value tells the view whether the event was used up. Hovering without a pressed button
// is noticed only if the view has mouse tracking on.
bool BvAttendanceDetailDelegate::PlayEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type t = event->type();
    // Reset on every event, so a pressed or hover look lasts only until the next event on this
    // column, unless that event sets it again.
    m_mouseState = -1;
    m_handled = true;
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
        return m_handled;
    auto *me = static_cast<QMouseEvent *>(event);
    m_mousePos = me->pos();
    const QRect rect = playRect(option.rect);
    if (t == QEvent::MouseButtonPress) {
        m_handled = false;  // the press also selects the row
        if (me->button() == Qt::LeftButton && rect.contains(m_mousePos))
            m_mouseState = 1;
    } else if (t == QEvent::MouseButtonRelease) {
        // Playback starts on release inside the button, so pressing and then dragging off it plays
        // nothing.
        if (me->button() == Qt::LeftButton && rect.contains(m_mousePos))
            emit playVideo(index.row());
    } else if (rect.contains(m_mousePos)) {
        m_mouseState = 0;
        QToolTip::showText(me->globalPos(), QStringLiteral("Play"), nullptr, QRect(), 5000);
    }
    return m_handled;
}

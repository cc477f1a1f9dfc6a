/*
 * Presents recordings as a table for download, with check boxes, progress bars and clickable file
 * paths. The model keeps a pointer to the caller's record list and writes download state and
 * progress straight into those records, while checks, paths and failure texts live in its own
 * lists, addressed by row number. A click travels from the delegate's editorEvent to setData,
 * which marks the record, resets the model so that views read it again and tells the header its
 * new state. Progress comes in through the update methods and reaches the delegate's paint through
 * the custom roles of data(). The record list has to outlive the model, whose destructor still
 * writes to it.
 */
#include "playback/download/BvPBDownloadFileModel.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "widgets/messages/FileReveal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>

namespace PbDownload {

// Position 11 lies just after the ten characters of the date and the space, so with spare 1 the
// time 07:08:09 reads "DST1-07:08:09" behind the date. Other values of spare add no mark.
QString timeText(const DateTime &t, bool dstMark)
{
    QString s = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    if (dstMark && (t.spare == 1 || t.spare == 2))
        s.insert(11, t.spare == 1 ? QStringLiteral("DST1-") : QStringLiteral("DST2-"));
    return s;
}

// The unit changes above 900 MiB, before a full gigabyte is reached: 900 reads "900.00M" and 901
// reads "0.88G".
QString selectedSizeText(double mib)
{
    return mib > 900 ? QString::asprintf("%0.2fG", mib / 1024) : QString::asprintf("%0.2fM", mib);
}

// Up to 1000 the figure stays in whole megabytes, padded to two digits, so 5 reads "05M"; 1001
// reads "0.98G".
QString freeSizeText(quint64 mib)
{
    // Gigabytes with two decimals in both download dialogs: cut to whole gigabytes, 1001 MiB
    // free read "00G", as though the disk were full.
    return mib <= 1000 ? QString::asprintf("%02dM", int(mib)) : QString::asprintf("%0.2fG", double(mib) / 1024);
}

// The cast reads the byte count as unsigned, so 0xC0000000 bytes give 3072.0 and not a negative
// size.
double sizeMib(const _recfile_info_t &r) { return double(quint32(r.detail.size)) / 1048576.0; }

bool isUnderWayStatus(const QString &status)
{
    // The temporary byte array lives until the end of this full expression, so the pointer is
    // valid during the call but must not be kept after it.
    return BvSessionStatus::downloadUnderWay(status.toLatin1().constData());
}

}  // namespace PbDownload

using namespace PbDownload;

BvPBDownloadFileModel::BvPBDownloadFileModel(QObject *parent) : BvTableModel(parent)
{
    // The order of these ids is the column order; their number has to match the six columns that
    // columnCount reports.
    for (int id : {107, 267, 77, 248, 268, 1115})
        m_titles << LoadStringFromID(id);
}

// The states live in the caller's records, so they are put back here; otherwise the next model on
// the same list would show leftover checks and progress.
BvPBDownloadFileModel::~BvPBDownloadFileModel()
{
    if (!m_records)
        return;
    for (_recfile_info_t &r : *m_records) {
        r.downloadState = Unchecked;
        r.downloadProgress = 0;
    }
}

// Stores the pointer without copying the list; null gives an empty table. Paths and failure texts
// are sized here once, so a list that changes its length or order has to be set again.
void BvPBDownloadFileModel::setRecfileInfo(QList<_recfile_info_t> *records)
{
    beginResetModel();
    m_records = records;
    // A second list starts afresh: paths and checks of the first would name other records.
    m_checked.clear();
    m_paths.clear();
    m_failures.clear();
    for (int i = 0; records && i < records->size(); ++i) {
        // The word "null" marks a row without a file yet; data() compares with this exact text
        // before it hands out a path.
        m_paths << QStringLiteral("null");
        m_failures << QString();
    }
    endResetModel();
}

int BvPBDownloadFileModel::rowCount(const QModelIndex &parent) const
{
    // A table row has no children, so a valid parent yields 0.
    return parent.isValid() || !m_records ? 0 : m_records->size();
}

int BvPBDownloadFileModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 6; }

QModelIndex BvPBDownloadFileModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= 6)
        return QModelIndex();
    return createIndex(row, column);
}

QVariant BvPBDownloadFileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inList(index.row()))
        return QVariant();
    const _recfile_info_t &r = m_records->at(index.row());
    switch (index.column()) {
    case 0:
        if (role == CheckRole)
            return m_checked.contains(index.row());
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return timeText(r.detail.begin, true);
        break;
    case 2:
        if (role == Qt::DisplayRole)
            return timeText(r.detail.end, false);
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return QString::asprintf("%0.2fM", sizeMib(r));
        break;
    case 4:
        if (role == Qt::DisplayRole) {
            switch (r.downloadState) {
            case Unchecked: return LoadStringFromID(835);
            case Waiting: return LoadStringFromID(836);
            // No text while downloading: the delegate calls the base paint first, and a state text
            // would show around the progress bar it draws on top.
            case Downloading: return QVariant();
            case Failed: return LoadStringFromID(171);
            default: return LoadStringFromID(838);
            }
        }
        if (role == Qt::ToolTipRole && r.downloadState == Failed)
            return m_failures.value(index.row());
        // A progress of 0 yields no value, so the delegate draws no bar and the cell stays blank
        // until the first progress above 0.
        if (role == ProgressRole && r.downloadState == Downloading && r.downloadProgress > 0)
            return r.downloadProgress;
        break;
    case 5:
        // Without a real path this falls through to an empty value, on which the delegate draws no
        // link and ignores the click.
        if ((role == PathRole || role == Qt::ToolTipRole) && m_paths.value(index.row()) != QLatin1String("null"))
            return m_paths.value(index.row());  // the tip: the cell elides all but the path's two ends
        break;
    default: break;
    }
    return QVariant();
}

// Gives the header 0 for none, 1 for some and 2 for all rows checked: with three rows, one check
// gives 1 and three give 2. Testing for no checks first makes an empty table 0, although its
// counts are equal.
int BvPBDownloadFileModel::headerState() const
{
    if (m_checked.isEmpty())
        return 0;
    return m_checked.size() == rowCount() ? 2 : 1;
}

// For the check role, 2 checks the row and any other value unchecks it, a partial 1 included.
// Other roles go to the base class.
bool BvPBDownloadFileModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != CheckRole)
        return BvTableModel::setData(index, value, role);
    if (!index.isValid() || !inList(index.row()))
        return false;
    const int row = index.row();
    _recfile_info_t &r = (*m_records)[row];
    if (value.toInt() == 2) {
        // A row checked twice is listed once: the header's state and the run count rows.
        if (!m_checked.contains(row))
            m_checked << row;
        // Checking puts the record back to Waiting whatever its state was, so a finished or failed
        // row counts as waiting again.
        r.downloadState = Waiting;
    } else {
        m_checked.removeOne(row);
        r.downloadState = Unchecked;
    }
    // The reset makes attached views read the table afresh, which also drops their selection. The
    // header is told afterwards, when checks and states already agree.
    beginResetModel();
    endResetModel();
    emit checkStateToHeaderView(headerState());
    return true;
}

Qt::ItemFlags BvPBDownloadFileModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant BvPBDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QVariant();
}

// Progress is a percentage, as the delegate divides it by 100. A row outside the list changes no
// record, but the views are still refreshed.
void BvPBDownloadFileModel::updateDownloadState(int row, int progress, int state)
{
    if (inList(row)) {
        (*m_records)[row].downloadState = state;
        (*m_records)[row].downloadProgress = progress;
    }
    beginResetModel();
    endResetModel();
}

// Nothing is signalled here, so a new path shows up with the next repaint, such as the one
// updateDownloadState brings about.
void BvPBDownloadFileModel::updateDownloadFilePath(int row, const QString &path)
{
    if (row >= 0 && row < m_paths.size())
        m_paths[row] = path;
}

void BvPBDownloadFileModel::updateFailure(int row, const QString &status)
{
    // The text is stored before the state changes, so the tool tip is ready when the reset makes
    // the views read the row again.
    if (row >= 0 && row < m_failures.size())
        m_failures[row] = status;
    updateDownloadState(row, 0, Failed);
}

// Adds to waiting instead of setting it, so the caller has to start it at 0. A failed row counts
// as neither waiting nor finished: two finished and one failed out of three give false with
// waiting unchanged. With nothing checked the result is true, since 0 equals 0.
bool BvPBDownloadFileModel::IsDownloadCompleted(int &waiting) const
{
    int finished = 0;
    for (int row : m_checked) {
        if (!inList(row))
            continue;
        const int state = m_records->at(row).downloadState;
        waiting += state == Waiting;
        finished += state == Finished;
    }
    return finished == m_checked.size();
}

void BvPBDownloadFileModel::updateHeaderView() { emit checkStateToHeaderView(headerState()); }

// Carries a header click down to the rows. State 2 checks every row, any other value unchecks them
// all. The header state is not emitted back, as the change came from there.
void BvPBDownloadFileModel::headerViewStateToTable(int state)
{
    m_checked.clear();
    double total = 0;
    for (int row = 0; m_records && row < m_records->size(); ++row) {
        _recfile_info_t &r = (*m_records)[row];
        if (state == 2) {
            r.downloadState = Waiting;
            m_checked << row;
            total += sizeMib(r);
        } else {
            r.downloadState = Unchecked;
        }
    }
    // The sum covers just the rows checked in this pass; after unchecking, or with an empty list,
    // listeners get 0.
    emit updateSelectFileSizeReq(state == 2 && total > 0 ? total : 0.0);
    beginResetModel();
    endResetModel();
}

BvPBDownloadFileDelegate::BvPBDownloadFileDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Used by both paint and editorEvent, so the box that is drawn is also the area that takes the
// click. It is centred on a quarter of the cell's width, leaving room for the row number: a 14 by
// 14 indicator in an 80 by 30 cell at the origin starts at 13, 8.
QRect BvPBDownloadFileDelegate::getCheckBoxRect(const QStyleOptionViewItem &option)
{
    QStyleOptionButton button;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
    const QRect &cell = option.rect;
    return QRect(cell.left() + cell.width() / 4 - indicator.width() / 2,
                 cell.top() + cell.height() / 2 - indicator.height() / 2, indicator.width(), indicator.height());
}

void BvPBDownloadFileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // The base class draws background, selection and display text first; the parts below go on top
    // of it.
    QStyledItemDelegate::paint(painter, option, index);
    const QRect cell = option.rect;
    if (index.column() == 0) {
        const bool on = index.data(CheckRole).toBool();
        const QRect box = getCheckBoxRect(option);
        QStyleOptionButton b;
        b.rect = box;
        b.iconSize = QSize(14, 14);
        b.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        QString name = on ? QStringLiteral("playback/Checkbox_selected") : QStringLiteral("playback/Checkbox_unselected");
        if (m_downloading)
            name += QStringLiteral("_disabled");
        b.icon = QIcon(ResFun::GetPngResUrlByName(name, true));
        if (b.icon.pixmap(b.iconSize).isNull()) {
            // Without the theme's pictures the style's own box keeps the row checkable by eye.
            QStyleOptionButton box;
            box.rect = b.rect;
            box.state = (m_downloading ? QStyle::State_None : QStyle::State_Enabled) |
                        (on ? QStyle::State_On : QStyle::State_Off);
            QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
        } else {
            QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &b, painter);
        }
        // The painter is shared with the cells drawn later, so a changed pen or brush has to be
        // undone.
        painter->save();
        // In the table's own text colour (black on a light table): fixed black vanished on the
        // dark theme's rows.
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(box.right() + 6, box.top() - 2, 50, 20), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::number(index.row() + 1));
        painter->restore();
    } else if (index.column() == 4) {
        const QVariant v = index.data(ProgressRole);
        if (!v.isValid())
            return;
        const int p = v.toInt();
        const QRect bar(cell.left() + 8, cell.top() + 8, cell.width() - 16, cell.height() - 16);
        painter->save();
        painter->setPen(Qt::white);
        painter->setBrush(QColor(189, 189, 189));
        painter->drawRect(bar);
        painter->setBrush(QColor(0, 255, 51));
        // Multiplying before dividing matters with integers: 50 percent of a 200 pixel bar gives
        // 100, while 50 / 100 first would give 0.
        painter->drawRect(QRect(bar.left(), bar.top(), p * bar.width() / 100, bar.height()));
        painter->restore();
        const QString text = QStringLiteral("%1%").arg(p);
        const QFontMetrics fm(QApplication::font());
        const int w = fm.horizontalAdvance(text), h = fm.height();
        // Drawn after restore(), so the percentage takes the pen the painter came with and not the
        // white of the bar's outline.
        painter->drawText(QRect(bar.left() + (bar.width() - w - 5) / 2, bar.top() + (bar.height() - h) / 2, w + 5, h),
                          Qt::AlignCenter, text);
    } else if (index.column() == 5) {
        const QString path = index.data(PathRole).toString();
        if (path.isEmpty())
            return;
        const QFontMetrics fm(QApplication::font());
        painter->save();
        // The theme's link colour: plain blue was dark blue on the dark rows, hardly readable.
        painter->setPen(QPen(ResFun::linkColour(), 1));
        painter->drawText(QRect(cell.left() + 8, cell.top() + 8, cell.width() - 16, cell.height() - 16),
                          Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(path, Qt::ElideMiddle, cell.width() - 16));
        // The line spans the same 8 pixel margins as the text and makes the path look like a link.
        painter->drawLine(cell.left() + 8, cell.bottom() - 8, cell.right() - 8, cell.bottom() - 8);
        painter->restore();
    }
}

// Acts on the press, not the release. A press on the check box is consumed here, while a press on
// a path opens its folder and still goes on to the base class, so the row can be selected.
bool BvPBDownloadFileDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (index.column() == 0 && me->button() == Qt::LeftButton) {
            // During a download the checks are frozen, because the run's completion is counted
            // from the checked rows.
            if (m_downloading)
                return false;
            if (getCheckBoxRect(option).contains(me->pos())) {
                const bool on = index.data(CheckRole).toBool();
                // Toggles between 0 and 2, the two values setData tells apart; the box has no
                // partial state.
                model->setData(index, on ? 0 : 2, CheckRole);
                return true;
            }
        } else if (index.column() == 5) {
            const QString path = index.data(PathRole).toString();
            // replace() changes the string it is called on, so it works on a copy of the const
            // path.
            if (!path.isEmpty())
                FileReveal::revealInFolder(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

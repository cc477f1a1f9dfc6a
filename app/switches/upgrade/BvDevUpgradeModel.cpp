#include "switches/upgrade/BvDevUpgradeModel.h"

#include "switches/upgrade/BvSubDevInfo.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kUpgradeColumns = 8;
constexpr int kUpgradePortColumn = 6;
constexpr int kUpgradeStateColumn = 7;

}  // namespace

BvDevUpgradeModel::BvDevUpgradeModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_titles << tr(" ") << LoadStringFromID(157) << LoadStringFromID(746) << LoadStringFromID(726)
             << LoadStringFromID(727) << LoadStringFromID(1996) << LoadStringFromID(747) << LoadStringFromID(2000);
}

BvDevUpgradeModel::~BvDevUpgradeModel()
{
    qDeleteAll(m_rows);
}

int BvDevUpgradeModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int BvDevUpgradeModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_titles.size(); }

QString BvDevUpgradeModel::getDevTypeName(quint64 code)
{
    switch (code) {
    case 2: return QStringLiteral("NVR");
    case 3: return QStringLiteral("DVR");
    case 4: return QStringLiteral("IPC");
    default: return QStringLiteral("Unknown");
    }
}

QString BvDevUpgradeModel::stateText(int state)
{
    static const QHash<int, int> ids{{0, 2003}, {1, 47},    {2, 2001},  {3, 2002},  {4, 1962},
                                     {5, 2005}, {7, 2006},  {8, 2020},  {9, 2022},  {10, 2023},
                                     {11, 2024}, {12, 2025}, {13, 2026}, {14, 2027}, {15, 2028},
                                     {16, 2029}, {17, 2030}, {18, 294}};
    if (state == BvSubDevInfo::Upgrading)
        return QString();
    return LoadStringFromID(ids.value(state, 294));
}

QVariant BvDevUpgradeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const BvSubDevInfo *d = m_rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const int c = index.column();
    if (role == Qt::CheckStateRole && c == 0)
        return d->m_checkState;
    if (role == Qt::EditRole && c == kUpgradePortColumn)
        return d->m_port;
    if (role == kProgressRole && c == kUpgradeStateColumn) {
        if (d->m_status == BvSubDevInfo::Upgrading && d->m_progress > 0)
            return d->m_progress;
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (c) {
    case 1: return d->m_switchPort;
    case 2: return d->m_name;
    case 3: return d->m_ip;
    case 4: return getDevTypeName(quint64(d->m_type));
    case 5: return d->m_version;
    case 6: return d->m_port;
    case 7: return stateText(d->m_status);
    default: return QVariant();
    }
}

bool BvDevUpgradeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return false;
    BvSubDevInfo *d = m_rows.at(index.row());
    if (role == Qt::CheckStateRole && value.isValid()) {
        d->m_checkState = value.toInt();
        // The cell shows its new mark at once, not at the next repaint.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        analyseDataChange();
        return true;
    }
    if (role == Qt::EditRole) {
        bool ok = false;
        const int port = value.toString().toInt(&ok);
        d->m_port = ok ? port : 0;
    }
    return false;
}

QVariant BvDevUpgradeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

Qt::ItemFlags BvDevUpgradeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == kUpgradePortColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

QList<BvSubDevInfo *> BvDevUpgradeModel::SetSubDevList(const QList<BvSubDevInfo *> &list)
{
    beginResetModel();
    QList<BvSubDevInfo *> old = m_rows;
    m_rows = list;
    endResetModel();
    analyseDataChange();
    return old;
}

QList<BvSubDevInfo *> BvDevUpgradeModel::takeAll() { return SetSubDevList({}); }

BvSubDevInfo *BvDevUpgradeModel::getSubDevByRow(int row) const { return m_rows.value(row, nullptr); }

QList<BvSubDevInfo *> BvDevUpgradeModel::getSelSubDev() const
{
    QList<BvSubDevInfo *> out;
    for (BvSubDevInfo *d : m_rows)
        if (d->m_checkState == Qt::Checked)
            out << d;
    return out;
}

void BvDevUpgradeModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (BvSubDevInfo *d : m_rows)
        d->m_checkState = state;
    endResetModel();
    analyseDataChange();
}

void BvDevUpgradeModel::updateUpgradeModel()
{
    beginResetModel();
    endResetModel();
}

void BvDevUpgradeModel::UpdateVersion(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    QHash<QString, QString> versions;
    for (const char *key : {"other_dev", "port_dev"}) {
        for (const QJsonValue &v : data.value(QLatin1String(key)).toArray()) {
            const QJsonObject e = v.toObject();
            QString mac = e.value(QLatin1String("dev_mac")).toString();
            mac.replace(QLatin1Char(':'), QLatin1Char('-'));
            versions.insert(mac, e.value(QLatin1String("dev_ver")).toString());
        }
    }
    beginResetModel();
    for (BvSubDevInfo *d : m_rows) {
        const auto it = versions.constFind(d->m_mac);
        if (it != versions.constEnd())
            d->m_version = it.value();
    }
    endResetModel();
}

void BvDevUpgradeModel::analyseDataChange()
{
    int checked = 0;
    for (const BvSubDevInfo *d : m_rows)
        if (d->m_checkState == Qt::Checked)
            ++checked;
    emit checkStateToHeaderView(checked == 0 ? 0 : checked == m_rows.size() ? 2 : 1);
}

BvDevUpgradeDelegate::BvDevUpgradeDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QRectF BvDevUpgradeDelegate::barFrame(const QRect &cell)
{
    return QRectF(cell.x() + 8, cell.y() + 8, cell.width() - 16, cell.height() - 16);
}

QRectF BvDevUpgradeDelegate::barFill(const QRect &cell, int percent)
{
    const QRectF frame = barFrame(cell);
    return QRectF(frame.x(), frame.y(), percent / 100.0 * frame.width(), frame.height());
}

void BvDevUpgradeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (index.column() != kUpgradeStateColumn)
        return;
    const QVariant progress = index.data(BvDevUpgradeModel::kProgressRole);
    if (!progress.isValid())
        return;
    const int p = progress.toInt();
    const QRect &r = option.rect;
    painter->save();
    painter->setPen(QColor(255, 255, 255));
    painter->setBrush(QColor(189, 189, 189));
    painter->drawRect(barFrame(r));
    painter->setBrush(QColor(0, 255, 51));
    painter->drawRect(barFill(r, p));
    painter->restore();
    const QString text = QStringLiteral("%1%").arg(p);
    const QFontMetrics fm(QApplication::font());
    const int tw = fm.horizontalAdvance(text);
    const int th = fm.height();
    const QRect textRect(r.x() + 8 + ((r.width() - 16) - (tw + 5)) / 2, r.y() + 8 + ((r.height() - 16) - th) / 2,
                         tw + 5, th);
    painter->drawText(textRect, text, QTextOption());
}

QWidget *BvDevUpgradeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != kUpgradePortColumn)
        return nullptr;
    auto *edit = new bvBaseLineEdit(parent);
    edit->setFocus();
    return edit;
}

void BvDevUpgradeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && index.column() == kUpgradePortColumn)
        edit->setText(QString::number(index.data(Qt::EditRole).toInt()));
}

void BvDevUpgradeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && index.column() == kUpgradePortColumn)
        model->setData(index, edit->text(), Qt::EditRole);
}

void BvDevUpgradeDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool BvDevUpgradeDelegate::restoreCursor()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    if (!c || c->shape() == Qt::ArrowCursor)
        return false;
    QGuiApplication::restoreOverrideCursor();
    return true;
}

bool BvDevUpgradeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const Qt::ItemFlags f = model->flags(index);
    if (!(f & Qt::ItemIsEnabled))
        return false;
    restoreCursor();
    if (index.column() == 0 && (f & Qt::ItemIsUserCheckable))
        return CheckEvent(event, option, index, model);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool BvDevUpgradeDelegate::CheckEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index,
                                      QAbstractItemModel *model)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
    if (!box.contains(mouse->pos()))
        return false;
    const int state = index.data(Qt::CheckStateRole).toInt();
    model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

void BvDevUpgradeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

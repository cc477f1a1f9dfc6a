#include "attendancerules/AttendanceTableParts.h"

#include "attendance/BvHolidaySetupModel.h"
#include "attendance/bvLeaveTypeModels.h"
#include "base/ResFun.h"
#include "widgets/buttons/SSPushButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Column 0 shows the row's check flag (a bool under that role) as a check indicator.
void showCheckInFirstColumn(QStyleOptionViewItem *option, const QModelIndex &index, int role)
{
    if (index.column() != 0)
        return;
    option->features |= QStyleOptionViewItem::HasCheckIndicator;
    option->checkState = index.data(role).toBool() ? Qt::Checked : Qt::Unchecked;
}

QRect checkRect(const QRect &cell)
{
    return QRect(cell.x() + (cell.width() - 14) / 2, cell.y() + (cell.height() - 14) / 2, 14, 14);
}

void drawCheck(QPainter *p, const QRect &r, Qt::CheckState s, QWidget *w)
{
    QStyleOptionButton o;
    o.rect = r;
    o.state = QStyle::State_Enabled | (s == Qt::Checked ? QStyle::State_On : s == Qt::PartiallyChecked ? QStyle::State_NoChange : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, p, w);
}

}  // namespace

AttendanceCheckHeader::AttendanceCheckHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setMouseTracking(true);
}

void AttendanceCheckHeader::onCheckStateChangeToTable(Qt::CheckState state)
{
    m_state = state;
    viewport()->update();
}

void AttendanceCheckHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex == 0)
        drawCheck(painter, checkRect(rect), m_state, viewport());
}

void AttendanceCheckHeader::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos()) == 0 && event->button() == Qt::LeftButton) {
        m_state = m_state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        viewport()->update();
        emit checkStateChange(m_state);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

AttendanceRowDelegate::AttendanceRowDelegate(int checkRole, int buttonColumn, QObject *parent)
    : QStyledItemDelegate(parent), m_checkRole(checkRole), m_buttonColumn(buttonColumn)
{
}

QRect AttendanceRowDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void AttendanceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() == 0) {
        drawCheck(painter, checkRect(option.rect), index.data(m_checkRole).toBool() ? Qt::Checked : Qt::Unchecked,
                  const_cast<QWidget *>(option.widget));
    } else if (index.column() == m_buttonColumn) {
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect);
        b.state = QStyle::State_Enabled;
        b.text = QStringLiteral("✎");
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter, option.widget);
    }
}

bool AttendanceRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    if (m->button() != Qt::LeftButton)
        return false;
    if (index.column() == 0) {
        model->setData(index, !index.data(m_checkRole).toBool(), m_checkRole);
        return true;
    }
    if (index.column() == m_buttonColumn && buttonRect(option.rect).contains(m->pos())) {
        emit buttonClicked(index.row());
        return true;
    }
    return false;
}

BvHolidaySetupDelegate::BvHolidaySetupDelegate(QObject *parent)
    : AttendanceRowDelegate(BvHolidaySetupModel::CheckRole, 6, parent), m_editBtn(new SSPushButton)
{
    m_editBtn->setBorderImage(ResFun::GetSvgResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true), 3, 20, 6, 0);
}

BvHolidaySetupDelegate::~BvHolidaySetupDelegate()
{
    delete m_editBtn;
}

void BvHolidaySetupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    showCheckInFirstColumn(option, index, BvHolidaySetupModel::CheckRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void BvHolidaySetupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    if (index.column() != 6)
        return;
    QStyleOptionButton b;
    b.rect = QRect(option.rect.left() + (option.rect.width() - m_btnWidth) / 2,
                   option.rect.top() + (option.rect.height() - m_btnHeight) / 2, m_btnWidth, m_btnHeight);
    b.state = QStyle::State_Enabled;
    if (b.rect.contains(m_mousePos)) {
        if (m_btnState == 1)
            b.state |= QStyle::State_Sunken;
        else if (m_btnState == 0)
            b.state |= QStyle::State_MouseOver;
    }
    m_editBtn->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_editBtn);
}

bool BvHolidaySetupDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    if (!index.isValid() || !model || !(model->flags(index) & Qt::ItemIsEnabled))
        return false;
    QGuiApplication::restoreOverrideCursor();
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                       || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick;
    auto *m = mouse ? static_cast<QMouseEvent *>(event) : nullptr;
    if (index.column() == 0) {
        if (!m || event->type() != QEvent::MouseButtonPress || m->button() != Qt::LeftButton
            || !(model->flags(index) & Qt::ItemIsUserCheckable))
            return false;
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QWidget *view = option.widget;
        const QStyle *style = view ? view->style() : QApplication::style();
        if (!style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, view).contains(m->pos()))
            return false;
        model->setData(index, !index.data(BvHolidaySetupModel::CheckRole).toBool(), BvHolidaySetupModel::CheckRole);
        return true;
    }
    if (index.column() != 6)
        return false;
    m_btnState = -1;
    if (!m)
        return false;
    m_mousePos = m->pos();
    const QRect button(option.rect.left() + (option.rect.width() - m_btnWidth) / 2,
                       option.rect.top() + (option.rect.height() - m_btnHeight) / 2, m_btnWidth, m_btnHeight);
    const bool inside = button.contains(m_mousePos);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (inside && m->button() == Qt::LeftButton)
            m_btnState = 1;
        return false;
    case QEvent::MouseButtonRelease:
        if (inside && m->button() == Qt::LeftButton)
            emit modifyHoliday(model->index(index.row(), 1).data(Qt::DisplayRole).toString());
        return true;
    case QEvent::MouseMove:
        if (inside) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
            m_btnState = 0;
        }
        return true;
    default:
        return false;
    }
}

BvHolidaySetupHeaderView::BvHolidaySetupHeaderView(QWidget *parent) : AttendanceCheckHeader(parent), m_checkBox(new QCheckBox)
{
    m_checkBox->setObjectName(QStringLiteral("HeadercheckBox"));
}

BvHolidaySetupHeaderView::~BvHolidaySetupHeaderView()
{
    delete m_checkBox;
}

QRect BvHolidaySetupHeaderView::checkBoxRect(int column) const
{
    int x = 3;
    for (int c = 0; c < column; ++c)
        x += sectionSize(c);
    return QRect(x, 9, 13, 13);
}

void BvHolidaySetupHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    if (logicalIndex != 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    } else {
        QStyleOptionButton o;
        o.rect = QRect(3, 9, 13, 13);
        o.state = QStyle::State_Enabled | (state() == Qt::Checked            ? QStyle::State_On
                                           : state() == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                             : QStyle::State_Off);
        m_checkBox->style()->drawControl(QStyle::CE_CheckBox, &o, painter, m_checkBox);
    }
    painter->restore();
}

void BvHolidaySetupHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (logicalIndexAt(event->pos().x()) != 0) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    if (QRect(QPoint(3, 9), QPoint(15, 21)).contains(event->pos())) {
        setCheckState(state() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        viewport()->update();
    } else {
        QHeaderView::mousePressEvent(event);
    }
    emit checkStateChange(state());
}

BvLeaveTypeHeaderView::BvLeaveTypeHeaderView(QWidget *parent) : BvHolidaySetupHeaderView(parent)
{
    setSortIndicatorShown(true);
    setSectionsClickable(true);
}

bvLeaveTypeDelegate::bvLeaveTypeDelegate(QObject *parent) : QStyledItemDelegate(parent), m_editBtn(new SSPushButton)
{
    m_editBtn->setBorderImage(ResFun::GetSvgResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true), 3, 20, 6, 0);
}

bvLeaveTypeDelegate::~bvLeaveTypeDelegate()
{
    delete m_editBtn;
}

QRect bvLeaveTypeDelegate::buttonRect(const QRect &cell) const
{
    return QRect(cell.left() + (cell.width() - m_btnWidth) / 2, cell.top() + (cell.height() - m_btnHeight) / 2, m_btnWidth,
                 m_btnHeight);
}

void bvLeaveTypeDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    showCheckInFirstColumn(option, index, bvLeaveTypeModel::CheckRole);
    QStyledItemDelegate::initStyleOption(option, index);
}

void bvLeaveTypeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 2)
        return;
    QStyleOptionButton b;
    b.rect = buttonRect(option.rect);
    b.state = QStyle::State_Enabled;
    m_editBtn->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_editBtn);
}

void bvLeaveTypeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != 1)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setText(index.data(Qt::DisplayRole).toString());
}

void bvLeaveTypeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != 1)
        return;
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        model->setData(index, e->text(), Qt::DisplayRole);
}

bool bvLeaveTypeDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (!index.isValid() || !model)
        return false;
    const QEvent::Type t = event->type();
    const bool press = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
    auto *m = (press || t == QEvent::MouseButtonRelease) ? static_cast<QMouseEvent *>(event) : nullptr;
    if (m && m->button() == Qt::LeftButton && m_editRow >= 0)
        emit closeTypeEditor(m_editRow, m_editColumn);
    if (index.column() == 2)
        return OperateEvent(event, option, index);
    if (index.column() != 0 || !(model->flags(index) & Qt::ItemIsUserCheckable) || t != QEvent::MouseButtonPress
        || m->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    const QWidget *view = option.widget;
    const QStyle *style = view ? view->style() : QApplication::style();
    if (!style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, view).contains(m->pos()))
        return false;
    model->setData(index, !index.data(bvLeaveTypeModel::CheckRole).toBool(), bvLeaveTypeModel::CheckRole);
    return true;
}

bool bvLeaveTypeDelegate::OperateEvent(QEvent *event, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonPress)
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton && buttonRect(option.rect).contains(m->pos())) {
            m_editRow = index.row();
            m_editColumn = index.column() - 1;
            emit Modifyitemindex(m_editRow, m_editColumn);
        }
    }
    return true;
}

#include "attendancerules/Attendance_LeaveSetupWidget.h"

#include "widgets/buttons/SSPushButton.h"

#include "attendance/bvLeaveTypeModels.h"
#include "attendancerules/AttendanceTableParts.h"
#include "base/ResFun.h"
#include "attendancerules/AttendancePageKit.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyleOption>
#include <QPixmap>
#include <QSize>
#include <QColor>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using attendancekit::themeIcon;

namespace {

QToolButton *tableButton(int text, const char *icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setText(LoadStringFromID(text));
    b->setIcon(themeIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumWidth(60);
    b->setFixedHeight(25);
    return b;
}

}  // namespace

namespace {

QPixmap holidayPicture()
{
    return QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("faceID/Holiday"), true));
}

}  // namespace

bvLeaveTypeListWidgetDelegate::bvLeaveTypeListWidgetDelegate(QObject *parent) : QStyledItemDelegate(parent), m_editBtn(new SSPushButton)
{
    m_editBtn->setBorderImage(ResFun::GetSvgResUrlByName(QStringLiteral("Equipmentmanagement/Edit"), true), 3, 20, 6, 0);
}

bvLeaveTypeListWidgetDelegate::~bvLeaveTypeListWidgetDelegate()
{
    delete m_editBtn;
}

void bvLeaveTypeListWidgetDelegate::setSearchItemCheck(int row)
{
    m_markedRow = row;
    emit updateListWidget();
}

void bvLeaveTypeListWidgetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int row = index.row();
    if (row == m_markedRow || row == m_hoverRow)
        painter->fillRect(r, QColor(227, 228, 230));
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pic = holidayPicture();
    painter->drawPixmap(r.left() + 8, r.top() + (r.height() - pic.height()) / 2, pic);
    const QString name = index.data(bvLeaveTypeListWidgetModel::NameRole).toString();
    const int h = painter->fontMetrics().boundingRect(name).height();
    // On the light fill the theme's light text would not read.
    if (row == m_markedRow || row == m_hoverRow)
        painter->setPen(Qt::black);
    painter->drawText(r.left() + pic.width() + 13, r.bottom() + 1 - (r.height() - h) / 2, name);
    if (row == m_markedRow) {
        painter->setPen(Qt::NoPen);
        painter->fillRect(QRect(r.left(), r.top(), 4, r.height()), Qt::red);
    }
    if (row == m_hoverRow) {
        QStyleOptionButton b;
        b.rect = QRect(QPoint(r.right() - 14, r.top() + 2), QPoint(r.right(), r.bottom() - 3));
        b.state = QStyle::State_Enabled;
        m_editBtn->style()->drawControl(QStyle::CE_PushButton, &b, painter, m_editBtn);
    }
    painter->restore();
}

bool bvLeaveTypeListWidgetDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                                const QModelIndex &index)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *m = static_cast<QMouseEvent *>(event);
    const QPoint at = m->pos();
    const QRect r = option.rect;
    const int row = index.row();
    if (t == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && r.contains(at)) {
        m_markedRow = row;
        emit getCurrentIndex(index);
        emit updateListWidget();
        emit closeEditor();
    } else if (t == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton
               && QRect(QPoint(r.right() - 14, r.top()), QPoint(r.right() - 3, r.bottom())).contains(at)) {
        m_markedRow = row;
        emit updateListWidget();
        emit openPersistentEditorReq(row);
    } else if (t == QEvent::MouseMove && r.contains(at)) {
        m_hoverRow = row;
        emit updateListWidget();
    }
    return true;
}

QWidget *bvLeaveTypeListWidgetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.isValid() ? new QLineEdit(parent) : nullptr;
}

void bvLeaveTypeListWidgetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Repaints of the list never overwrite what is being typed.
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (e && index.isValid() && e->text().isEmpty())
        e->setText(index.data(bvLeaveTypeListWidgetModel::NameRole).toString());
}

QSize bvLeaveTypeListWidgetDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row holds the picture with room around it, whatever the model's display role says.
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return QSize(base.width(), qMax(base.height(), holidayPicture().height() + 16));
}

void bvLeaveTypeListWidgetDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QRect r = option.rect;
    editor->setGeometry(QRect(QPoint(r.left() + holidayPicture().width() + 11, r.top()), QPoint(r.right(), r.bottom())));
}

void bvLeaveTypeListWidgetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString name = static_cast<QLineEdit *>(editor)->text();
    bool taken = name.trimmed().isEmpty();
    for (int r = 0; r < model->rowCount() && !taken; ++r)
        taken = r != index.row() && model->index(r, 0).data(bvLeaveTypeListWidgetModel::NameRole).toString() == name;
    if (taken) {
        // Refused: the old name stays; the editor closes as after a commit.
        auto *groups = qobject_cast<bvLeaveTypeListWidgetModel *>(model);
        if (groups)
            emit groups->closeEditor(index.row());
        return;
    }
    model->setData(index, name, Qt::EditRole);
}

Attendance_LeaveSetupWidget::Attendance_LeaveSetupWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Attendance_LeaveSetupWidget"));
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->setSpacing(8);
    m_BtnGroupAdd = tableButton(767, "Equipmentmanagement/AddDevice", this);
    m_BtnGroupDel = tableButton(771, "Equipmentmanagement/DeleteDevice", this);
    groupButtons->addWidget(m_BtnGroupAdd);
    groupButtons->addWidget(m_BtnGroupDel);
    groupButtons->addStretch();
    left->addLayout(groupButtons);
    m_LinEditSearch = new QLineEdit(this);
    m_LinEditSearch->setObjectName(QStringLiteral("m_LinEditSearch"));
    m_LinEditSearch->setPlaceholderText(LoadStringFromID(764));
    m_LinEditSearch->setClearButtonEnabled(true);
    m_searchAction = m_LinEditSearch->addAction(themeIcon("preview/Zoom"), QLineEdit::TrailingPosition);
    left->addWidget(m_LinEditSearch);
    m_GroupView = new QListView(this);
    m_GroupView->setObjectName(QStringLiteral("m_GroupView"));
    m_GroupView->setMinimumWidth(250);
    m_GroupView->setMouseTracking(true);
    m_GroupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(m_GroupView);
    top->addLayout(left, 0);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    auto *typeButtons = new QHBoxLayout;
    typeButtons->setSpacing(8);
    m_BtnChirdAdd = tableButton(767, "Equipmentmanagement/AddDevice", this);
    m_BtnChirdDel = tableButton(771, "Equipmentmanagement/DeleteDevice", this);
    m_BtnChirdAdd->setEnabled(false);
    m_BtnChirdDel->setEnabled(false);
    typeButtons->addWidget(m_BtnChirdAdd);
    typeButtons->addWidget(m_BtnChirdDel);
    typeButtons->addStretch();
    right->addLayout(typeButtons);
    m_ChirdView = new QTableView(this);
    m_ChirdView->setObjectName(QStringLiteral("m_ChirdView"));
    right->addWidget(m_ChirdView);
    top->addLayout(right, 1);

    m_groupModel = new bvLeaveTypeListWidgetModel;
    m_groupDelegate = new bvLeaveTypeListWidgetDelegate;
    m_GroupView->setModel(m_groupModel);
    m_GroupView->setItemDelegate(m_groupDelegate);
    m_typeModel = new bvLeaveTypeModel;
    m_typeDelegate = new bvLeaveTypeDelegate;
    m_header = new BvLeaveTypeHeaderView(m_ChirdView);
    m_ChirdView->setModel(m_typeModel);
    m_ChirdView->setItemDelegate(m_typeDelegate);
    m_ChirdView->setHorizontalHeader(m_header);
    m_ChirdView->verticalHeader()->hide();
    m_ChirdView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ChirdView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ChirdView->setShowGrid(false);
    m_ChirdView->setMouseTracking(true);
    m_ChirdView->setFocusPolicy(Qt::NoFocus);
    m_ChirdView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ChirdView->setAlternatingRowColors(true);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->resizeSection(0, 50);
    m_header->setStretchLastSection(true);

    connect(m_searchAction, &QAction::triggered, this, &Attendance_LeaveSetupWidget::SearchGroupClicked);
    connect(m_typeModel, &bvLeaveTypeModel::changeCheckBox, m_header, &AttendanceCheckHeader::onCheckStateChangeToTable);
    connect(m_header, &AttendanceCheckHeader::checkStateChange, m_typeModel, &bvLeaveTypeModel::changeSubCheckBox);
    connect(m_groupDelegate, &bvLeaveTypeListWidgetDelegate::getCurrentIndex, this, &Attendance_LeaveSetupWidget::setTypeData);
    connect(m_groupDelegate, &bvLeaveTypeListWidgetDelegate::updateListWidget, m_groupModel, &bvLeaveTypeListWidgetModel::updateWidgetSlot);
    connect(m_typeModel, &bvLeaveTypeModel::deleteBtnEnableSig, m_BtnChirdDel, &QToolButton::setEnabled);
    connect(m_typeDelegate, &bvLeaveTypeDelegate::Modifyitemindex, this, [this](int row, int column) {
        const QModelIndex i = m_typeModel->index(row, column);
        m_ChirdView->openPersistentEditor(i);
        m_ChirdView->setFocus(Qt::OtherFocusReason);
    });
    // A later left click in the table ends the rename of a type, keeping what was typed.
    connect(m_typeDelegate, &bvLeaveTypeDelegate::closeTypeEditor, this, [this](int, int) { closeTypeEditors(); });
    connect(m_BtnGroupAdd, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::addGroup);
    connect(m_BtnGroupDel, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::deleteGroup);
    connect(m_BtnChirdAdd, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::addType);
    connect(m_BtnChirdDel, &QToolButton::clicked, this, &Attendance_LeaveSetupWidget::deleteTypes);
    connect(m_groupDelegate, &bvLeaveTypeListWidgetDelegate::openPersistentEditorReq, this, &Attendance_LeaveSetupWidget::renameGroup);
    connect(m_groupModel, &bvLeaveTypeListWidgetModel::closeEditor, this, [this](int row) {
        const QModelIndex i = m_groupModel->index(row, 0);
        if (m_GroupView->isPersistentEditorOpen(i))
            m_GroupView->closePersistentEditor(i);
    });
    connect(m_groupDelegate, &bvLeaveTypeListWidgetDelegate::closeEditor, this, [this] {
        for (int r = 0; r < m_groupModel->rowCount(); ++r) {
            const QModelIndex i = m_groupModel->index(r, 0);
            if (m_GroupView->isPersistentEditorOpen(i))
                m_GroupView->closePersistentEditor(i);
        }
    });
}

Attendance_LeaveSetupWidget::~Attendance_LeaveSetupWidget()
{
    m_GroupView->setModel(nullptr);
    m_ChirdView->setModel(nullptr);
    delete m_groupDelegate;
    delete m_typeDelegate;
    delete m_groupModel;
    delete m_typeModel;
}

void Attendance_LeaveSetupWidget::setLeaveTypeData(const QStringList &groups, const QMap<QString, QStringList> &types)
{
    m_groupNames = groups;
    m_chirdMap = types;
    for (const QString &g : groups)
        if (!m_chirdMap.contains(g))
            m_chirdMap.insert(g, QStringList());
    GroupViewInit();
}

void Attendance_LeaveSetupWidget::GroupViewInit()
{
    if (!m_groupNames.isEmpty()) {
        m_groupModel->setSrcData(m_groupNames);
        m_groupModel->updateWidgetSlot();
        m_GroupView->reset();
    }
}

QStringList Attendance_LeaveSetupWidget::saveGroupData()
{
    QStringList names;
    for (int r = 0; r < m_groupModel->rowCount(); ++r)
        names.append(m_groupModel->index(r, 0).data(bvLeaveTypeListWidgetModel::NameRole).toString());
    m_groupNames = names;
    return names;
}

void Attendance_LeaveSetupWidget::closeTypeEditors()
{
    for (int r = 0; r < m_typeModel->rowCount(); ++r) {
        const QModelIndex i = m_typeModel->index(r, 1);
        if (!m_ChirdView->isPersistentEditorOpen(i))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(m_ChirdView->indexWidget(i)))
            m_typeModel->setData(i, edit->text(), Qt::EditRole);
        m_ChirdView->closePersistentEditor(i);
    }
}

void Attendance_LeaveSetupWidget::saveStep()
{
    closeTypeEditors();
    if (!m_curGroupIndex.isValid())
        return;
    const QString name = m_groupModel->getData(m_curGroupIndex.row());
    if (!m_chirdMap.contains(name))
        m_chirdMap.remove(m_editGroupName);
    m_chirdMap[name] = m_typeModel->getTypeinfoList();
}

QMap<QString, QStringList> Attendance_LeaveSetupWidget::saveChirdData()
{
    closeTypeEditors();
    if (m_curGroupIndex.isValid())
        m_chirdMap[m_groupModel->getData(m_curGroupIndex.row())] = m_typeModel->getTypeinfoList();
    QMap<QString, QStringList> kept;
    for (const QString &g : m_groupNames)
        if (m_chirdMap.contains(g))
            kept.insert(g, m_chirdMap.value(g));
    m_chirdMap = kept;
    return kept;
}

void Attendance_LeaveSetupWidget::setTypeData(const QModelIndex &current)
{
    saveStep();
    if (!current.isValid())
        return;
    const QString name = m_groupModel->getData(current.row());
    m_GroupView->setCurrentIndex(current);
    m_BtnChirdAdd->setEnabled(true);
    m_typeModel->setTypeInfo(m_chirdMap.value(name));
    m_curGroupIndex = current;
}

void Attendance_LeaveSetupWidget::addGroup()
{
    const QString base = LoadStringFromID(1768);
    QString name = base;
    for (int n = 1; m_chirdMap.contains(name); ++n)
        name = base + QStringLiteral("(%1)").arg(n);
    m_chirdMap[name] = QStringList();
    m_groupNames.append(name);
    m_groupModel->addListItem(name);
    const QModelIndex idx = m_groupModel->index(m_groupModel->rowCount() - 1, 0);
    setTypeData(idx);
    emit m_GroupView->clicked(idx);
}

void Attendance_LeaveSetupWidget::deleteGroup()
{
    const int r = m_GroupView->currentIndex().isValid() ? m_GroupView->currentIndex().row() : -1;
    const QString name = m_groupModel->getData(r);
    // A press on no group leaves nothing to remove: an empty name is not a key to drop.
    if (r >= 0)
        m_chirdMap.remove(name);
    if (r >= 0 && r < m_groupNames.size())
        m_groupNames.removeAt(r);
    m_groupModel->deleteItem(r);
    for (auto it = m_chirdMap.cbegin(); it != m_chirdMap.cend(); ++it)
        qDebug() << it.key();
    m_typeModel->setTypeInfo(QStringList());
    m_curGroupIndex = QModelIndex();
    const QModelIndex idx = m_groupModel->rowCount() > 0 ? m_groupModel->index(m_groupModel->rowCount() - 1, 0) : QModelIndex();
    setTypeData(idx);
    if (!idx.isValid())
        m_BtnChirdAdd->setEnabled(false);
    emit m_GroupView->clicked(idx);
}

void Attendance_LeaveSetupWidget::addType()
{
    m_typeModel->addTypeInfo(LoadStringFromID(1769));
}

void Attendance_LeaveSetupWidget::deleteTypes()
{
    m_typeModel->deleteGroupInfo();
}

void Attendance_LeaveSetupWidget::renameGroup(int row)
{
    m_editGroupName = m_groupModel->getData(row);
    const QModelIndex i = m_groupModel->index(row, 0);
    m_GroupView->openPersistentEditor(i);
    for (int r = 0; r < m_groupModel->rowCount(); ++r) {
        const QModelIndex o = m_groupModel->index(r, 0);
        if (r != row && m_GroupView->isPersistentEditorOpen(o))
            m_GroupView->closePersistentEditor(o);
    }
}

void Attendance_LeaveSetupWidget::SearchGroupClicked()
{
    const QString text = m_LinEditSearch->text();
    if (text.isEmpty())
        return;
    int found = -1;
    for (int r = 0; r < m_groupModel->rowCount() && found < 0; ++r)
        if (m_groupModel->getData(r).contains(text, Qt::CaseSensitive))
            found = r;
    if (found >= 0) {
        setTypeData(m_groupModel->index(found, 0));
    } else {
        saveStep();
        m_curGroupIndex = QModelIndex();
        m_GroupView->setCurrentIndex(QModelIndex());
        m_typeModel->setTypeInfo(QStringList());
        // With no group current a new type would belong to none and be lost at the next save.
        m_BtnChirdAdd->setEnabled(false);
    }
    m_groupDelegate->setSearchItemCheck(found);
    m_groupModel->updateWidgetSlot();
}

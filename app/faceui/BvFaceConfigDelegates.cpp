#include "faceui/BvFaceConfigDelegates.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/FaceLibraryRules.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/inputs/bvClearLineEdit.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
const char kRow[] = "bvRow";
}

// ---- recognition switches

bvFaceConfigurationDelegate::bvFaceConfigurationDelegate(QWidget *parent) : QStyledItemDelegate(parent) {}

int bvFaceConfigurationDelegate::rowOf(const BvAlarmConfigBtn *btn)
{
    return btn ? btn->property(kRow).toInt() : -1;
}

QWidget *bvFaceConfigurationDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() != 3)
        return nullptr;
    auto *btn = new BvAlarmConfigBtn(parent);
    btn->setProperty(kRow, index.row());
    auto *self = const_cast<bvFaceConfigurationDelegate *>(this);
    Switch s;
    s.btn = btn;
    s.row = index.row();
    self->m_btnList << s;
    connect(btn, &BvAlarmConfigBtn::statusChange, self, [self, btn](bool) { self->setModelDateslot(btn); });
    return btn;
}

void bvFaceConfigurationDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *btn = qobject_cast<BvAlarmConfigBtn *>(editor);
    if (index.column() != 3 || !btn)
        return;
    const bool want = index.data(BvFaceModelConfiguration::kEnableRole).toBool();
    if (btn->getBtnStatus() != want) {
        btn->setBtnStatus(want);
        return;
    }
    // The loaded state is the switch's already: that was its first change.
    auto *self = const_cast<bvFaceConfigurationDelegate *>(this);
    for (Switch &s : self->m_btnList)
        if (s.btn == btn)
            s.firstChange = false;
}

void bvFaceConfigurationDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 3)
        if (auto *btn = qobject_cast<BvAlarmConfigBtn *>(editor))
            model->setData(index, btn->getBtnStatus(), BvFaceModelConfiguration::kEnableRole);
}

void bvFaceConfigurationDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                       const QModelIndex &index) const
{
    if (index.column() != 3)
        return;
    const QRect r = option.rect;
    editor->move(r.left() + (r.width() - 47) / 2, r.top() + (r.height() - 16) / 2);
}

void bvFaceConfigurationDelegate::setCurBtndata(const QList<Configuration *> &records)
{
    for (int i = 0; i < m_btnList.size() && i < records.size(); ++i)
        m_btnList[i].key = records.at(i)->face_recognition;
    applyLocks();
}

void bvFaceConfigurationDelegate::setAutoSelectmodel(bool check)
{
    m_autoSelect = check;
    applyLocks();
}

// A switch that cannot change is disabled and says why in its tool tip.
void bvFaceConfigurationDelegate::applyLocks()
{
    for (const Switch &s : m_btnList) {
        if (!s.btn)
            continue;
        const int why = FaceLibraryRules::modelLockReason(s.key, m_autoSelect);
        // A channel without a model may still be switched off.
        const bool locked = why != 0 && !(why == FaceLibraryRules::kTextNoModelLock && s.btn->getBtnStatus());
        s.btn->setEnable(!locked);
        s.btn->setEnabled(!locked);
        s.btn->setToolTip(why ? LoadStringFromID(why) : QString());
    }
}

void bvFaceConfigurationDelegate::setModelDateslot(BvAlarmConfigBtn *btn)
{
    int at = -1;
    for (int i = 0; i < m_btnList.size(); ++i)
        if (m_btnList.at(i).btn == btn)
            at = i;
    emit setModelDatesig(btn);
    if (at < 0)
        return;
    if (m_btnList[at].firstChange) {
        m_btnList[at].firstChange = false;
        return;
    }
    if (!btn->getBtnStatus())
        return;
    const QString key = m_btnList.at(at).key;
    for (const Switch &w : m_btnList) {
        if (!w.btn)
            continue;
        if (w.key == key) {
            const bool was = w.btn->blockSignals(true);
            w.btn->setBtnStatus(true);
            w.btn->blockSignals(was);
        } else {
            w.btn->setBtnStatus(false);
        }
        emit setModelDatesig(w.btn);
    }
}

// ---- group table

namespace {

SSPushButton *groupButton(const char *picture)
{
    auto *b = new SSPushButton;
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, 20, 6, 0);
    b->ensurePolished();
    return b;
}

}  // namespace

BvFaceGroupsDelegate::BvFaceGroupsDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_pDeleteBtn(groupButton("Equipmentmanagement/delete")),
      m_pEditBtn(groupButton("Equipmentmanagement/Edit"))
{
    static const char *const sheets[] = {"background: green;", "background: red;", "background: black;"};
    for (int i = 0; i < 3; ++i) {
        m_pPolicyBtn[i] = std::make_unique<QPushButton>();
        m_pPolicyBtn[i]->setStyleSheet(QLatin1String(sheets[i]));
        m_pPolicyBtn[i]->ensurePolished();
    }
}

BvFaceGroupsDelegate::~BvFaceGroupsDelegate() = default;

QRect BvFaceGroupsDelegate::buttonRect(const QRect &cell)
{
    return QRect(cell.left() + (cell.width() - 25) / 2, cell.top() + (cell.height() - 25) / 2, 25, 25);
}

void BvFaceGroupsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || !index.model())
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);
    const QRect square = buttonRect(option.rect);
    using M = BvFaceGroupsConfigModel;
    QStyleOptionButton b;
    b.rect = square;
    if (index.column() == 0) {
        // The square is the policy's colour; the theme's button frame keeps a black one in
        // sight on the dark rows. Other policies get the first square, not enabled.
        const int policy = index.data(M::PolicyRole).toInt();
        const bool known = policy >= 0 && policy <= 2;
        if (known)
            b.state = QStyle::State_Enabled;
        QPushButton *look = m_pPolicyBtn[known ? policy : 0].get();
        look->style()->drawControl(QStyle::CE_PushButton, &b, painter, look);
        return;
    }
    const bool shown = (index.column() == 2 && index.data(M::CanDelRole).toInt() != 0)
                       || (index.column() == 3 && index.data(M::EditableRole).toInt() != 2);
    if (!shown || (index.column() != 2 && index.column() != 3))
        return;
    b.state = QStyle::State_Enabled;
    if (square.contains(m_mousePos))
        b.state |= m_pressState == 1 ? QStyle::State_Sunken : m_pressState == 0 ? QStyle::State_MouseOver : QStyle::State_None;
    SSPushButton *button = index.column() == 2 ? m_pDeleteBtn.get() : m_pEditBtn.get();
    button->style()->drawControl(QStyle::CE_PushButton, &b, painter, button);
}

bool BvFaceGroupsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    using M = BvFaceGroupsConfigModel;
    // A pointing hand while the pointer moves over a drawn button: every event takes it back
    // and only a move still inside shows it again. It is the table's own cursor, so it never
    // stays on the rest of the window once the pointer leaves the table.
    auto *surface = const_cast<QWidget *>(option.widget);
    if (surface)
        surface->unsetCursor();
    const int col = index.column();
    if (col != 0 && col != 2 && col != 3)
        return false;
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return col != 0;
    m_mousePos = mouse->pos();
    m_pressState = -1;
    const bool inside = buttonRect(option.rect).contains(m_mousePos);
    const bool left = mouse->button() == Qt::LeftButton;
    if (col == 0) {
        if (index.data(M::CanDelRole).toInt() != 0 && event->type() == QEvent::MouseButtonRelease && left && inside)
            model->setData(index, index.data(M::PolicyRole).toInt() == 0 ? 1 : 0, M::PolicyRole);
        return false;
    }
    if ((col == 2 && index.data(M::CanDelRole).toInt() == 0) || (col == 3 && index.data(M::EditableRole).toInt() == 2))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (left && inside)
            m_pressState = 1;
        return false;
    case QEvent::MouseButtonRelease:
        if (left && inside) {
            const int id = index.data(M::IdRole).toInt();
            if (col == 2)
                emit DeleteGroupFace(id);
            else
                emit EditFGroupFace(id, index.siblingAtColumn(1).data(Qt::EditRole).toString());
        }
        return true;
    case QEvent::MouseMove:
        if (inside) {
            m_pressState = 0;
            if (surface)
                surface->setCursor(Qt::PointingHandCursor);
        }
        return true;
    default: return true;
    }
}

QWidget *BvFaceGroupsDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == 4) {
        auto *btn = new BvAlarmConfigBtn(parent);
        btn->setProperty(kRow, index.row());
        auto *self = const_cast<BvFaceGroupsDelegate *>(this);
        connect(btn, &BvAlarmConfigBtn::statusChange, self, [self, btn](bool) { emit self->setModelDatesig(btn); });
        return btn;
    }
    if (index.column() == 1) {
        auto *edit = new bvClearLineEdit(parent);
        edit->setMaxLength(64);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void BvFaceGroupsDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == 4) {
        // A switch already showing the model's state stays quiet, or each change would echo.
        auto *btn = qobject_cast<BvAlarmConfigBtn *>(editor);
        const bool on = index.data(BvFaceGroupsConfigModel::EnabledRole).toInt() != 0;
        if (btn && btn->getBtnStatus() != on)
            btn->setBtnStatus(on);
    } else if (index.column() == 1) {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (edit && edit->text() != index.data(Qt::EditRole).toString())
            edit->setText(index.data(Qt::EditRole).toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void BvFaceGroupsDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 4) {
        if (auto *btn = qobject_cast<BvAlarmConfigBtn *>(editor))
            model->setData(index, btn->getBtnStatus(), BvFaceGroupsConfigModel::EnabledRole);
    } else if (index.column() == 1) {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
    }
}

void BvFaceGroupsDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == 4)
        editor->move(buttonRect(option.rect).topLeft());
    else
        editor->setGeometry(option.rect);
}

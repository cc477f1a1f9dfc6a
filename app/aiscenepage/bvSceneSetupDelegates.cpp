#include "aiscenepage/bvSceneSetupDelegates.h"

#include "aiscenepage/bvSceneSetupModels.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTimeEdit>

using namespace scene_setup;

namespace {
constexpr int kSwitchSide = 20;

QRect centred(const QRect &cell, const QSize &size)
{
    return QRect(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                 size.width(), size.height());
}

SSPushButton *makeButton()
{
    auto *b = new SSPushButton;
    b->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/Setting"), true), 3, 20, 6, 0);
    return b;
}

QPixmap addCameraPicture() { return QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_sceneSetup"), true)); }

void paintBase(const QStyledItemDelegate *d, QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    d->QStyledItemDelegate::paint(painter, o, index);
}

void paintButton(QPainter *painter, const QStyleOptionViewItem &option, SSPushButton *styled, const QRect &square,
                 bool enabled, int mouseState, const QPoint &mouse)
{
    QStyleOptionButton b;
    b.rect = square;
    b.state = enabled ? QStyle::State_Enabled : QStyle::State_Off;
    if (enabled && square.contains(mouse)) {
        if (mouseState == 1)
            b.state |= QStyle::State_Sunken;
        else if (mouseState == 0)
            b.state |= QStyle::State_MouseOver;
    }
    QStyle *style = styled->style() ? styled->style() : (option.widget ? option.widget->style() : QApplication::style());
    style->drawControl(QStyle::CE_PushButton, &b, painter, styled);
}

QSpinBox *capacityEditor(QWidget *parent, int height)
{
    auto *s = new QSpinBox(parent);
    s->setFixedSize(80, height);
    s->setAlignment(Qt::AlignCenter);
    s->setStyleSheet(QStringLiteral("QSpinBox::up-button,QSpinBox::down-button{width: 0px;}"));
    s->setToolTip(QStringLiteral("Range: 1~65535"));
    s->setRange(1, 65535);
    s->setFocusPolicy(Qt::StrongFocus);
    return s;
}

// Fixed height of the cell less 4 (a switch keeps its height and gets a 20 px width), centred.
void placeEditor(QWidget *editor, const QStyleOptionViewItem &option, bool isSwitch)
{
    if (isSwitch)
        editor->setFixedWidth(kSwitchSide);
    else
        editor->setFixedHeight(option.rect.height() - 4);
    const QRect r = option.rect;
    editor->move(r.left() + (r.width() - editor->width()) / 2, r.top() + (r.height() - editor->height()) / 2);
}

// What the button rows share: press inside -> pressed; release -> released and, for a left
// release inside, the click; move inside -> hover (pressed while the left button is held).
bool buttonEvent(QEvent *event, const QRect &square, bool enabled, int &mouseState, bool &clicked)
{
    clicked = false;
    auto *m = static_cast<QMouseEvent *>(event);
    const bool inside = square.contains(m->pos());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() == Qt::LeftButton && inside)
            mouseState = 1;
        return true;
    case QEvent::MouseButtonRelease:
        mouseState = 2;
        clicked = m->button() == Qt::LeftButton && inside && enabled;
        return true;
    case QEvent::MouseMove:
        if (inside) {
            if (enabled)
                QApplication::setOverrideCursor(Qt::PointingHandCursor);
            mouseState = (m->buttons() & Qt::LeftButton) ? 1 : 0;
        }
        return true;
    default: return false;
    }
}

bool isMouse(const QEvent *e)
{
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
           e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonDblClick;
}
}  // namespace

// ---- channel delegate ----

bvSceneChannelDelegate::bvSceneChannelDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_button(makeButton()), m_checkBox(new QCheckBox)
{
}

bvSceneChannelDelegate::~bvSceneChannelDelegate()
{
    delete m_button;
    delete m_checkBox;
}

void bvSceneChannelDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintBase(this, painter, option, index);
    const int c = index.column();
    if (c == 1) {
        QStyleOptionButton b;
        b.rect = centred(option.rect, QSize(kSwitchSide, kSwitchSide));
        const bool free = index.data(EnableRole).toBool();
        b.state = free ? QStyle::State_Enabled : QStyle::State_Off;
        if (free)
            b.state |= index.data(ValueRole).toBool() ? QStyle::State_On : QStyle::State_Off;
        m_checkBox->style()->drawControl(QStyle::CE_CheckBox, &b, painter, m_checkBox);
    } else if (c == 3 || c == 4) {
        paintButton(painter, option, m_button, centred(option.rect, m_buttonSize), index.data(EnableRole).toBool(),
                    m_mouseState, m_mousePoint);
    }
}

bool bvSceneChannelDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    QApplication::restoreOverrideCursor();
    if (isMouse(event)) {
        auto *m = static_cast<QMouseEvent *>(event);
        m_mousePoint = m->pos();
        const int c = index.column();
        if (c == 1) {
            if (event->type() == QEvent::MouseButtonPress &&
                centred(option.rect, QSize(kSwitchSide, kSwitchSide)).contains(m->pos()) &&
                index.data(EnableRole).toBool())
                model->setData(index, !index.data(ValueRole).toBool(), ValueRole);
        } else if (c == 3 || c == 4) {
            bool clicked = false;
            buttonEvent(event, centred(option.rect, m_buttonSize), index.data(EnableRole).toBool(), m_mouseState, clicked);
            if (clicked) {
                if (c == 3)
                    emit channelCCSetupSig(index.row());
                else
                    emit channelCCAlarmSig(index.row());
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *bvSceneChannelDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return index.column() == 2 ? capacityEditor(parent, 20) : nullptr;
}

void bvSceneChannelDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == 2)
        if (auto *s = qobject_cast<QSpinBox *>(editor))
            s->setValue(index.data(ValueRole).toInt());
}

void bvSceneChannelDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 2)
        if (auto *s = qobject_cast<QSpinBox *>(editor))
            model->setData(index, s->value(), ValueRole);
}

void bvSceneChannelDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &index) const
{
    if (index.column() == 2)
        placeEditor(editor, option, false);
}

// ---- group delegate ----

bvSceneGroupDelegate::bvSceneGroupDelegate(QObject *parent) : QStyledItemDelegate(parent), m_button(makeButton()) {}

bvSceneGroupDelegate::~bvSceneGroupDelegate() { delete m_button; }

void bvSceneGroupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintBase(this, painter, option, index);
    if (index.column() == 7) {
        paintButton(painter, option, m_button, centred(option.rect, m_buttonSize), true, m_mouseState, m_mousePoint);
    } else if (index.column() == 1) {
        const QPixmap pic = addCameraPicture();
        painter->drawPixmap(centred(option.rect, pic.size()).topLeft(), pic);
    }
}

bool bvSceneGroupDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    QApplication::restoreOverrideCursor();
    if (isMouse(event)) {
        auto *m = static_cast<QMouseEvent *>(event);
        m_mousePoint = m->pos();
        if (index.column() == 7) {
            bool clicked = false;
            buttonEvent(event, centred(option.rect, m_buttonSize), true, m_mouseState, clicked);
            if (clicked)
                emit groupAlarmSetup(index.row());
        } else if (index.column() == 1) {
            // The picture's box; a missing picture still answers in its 24 px box.
            QSize size = addCameraPicture().size();
            if (size.isEmpty())
                size = QSize(24, 24);
            const bool inside = centred(option.rect, size).contains(m->pos());
            if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && inside)
                emit groupAddCamera(index.row());
            else if (event->type() == QEvent::MouseMove && inside)
                QApplication::setOverrideCursor(Qt::PointingHandCursor);
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *bvSceneGroupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (index.column()) {
    case 2: return new QCheckBox(QString(), parent);
    case 3: return capacityEditor(parent, 35);
    case 4:
    case 5: {
        auto *t = new QTimeEdit(parent);
        t->setFixedSize(80, 35);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("QTimeEdit::up-button,QTimeEdit::down-button{width: 0px;}"));
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return t;
    }
    case 6: {
        auto *c = new BvXPComboBox(parent);
        c->setFixedSize(120, 35);
        c->addItems(index.data(EnableRole).toStringList());
        return c;
    }
    default: return nullptr;
    }
}

void bvSceneGroupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(ValueRole);
    switch (index.column()) {
    case 2:
        if (auto *c = qobject_cast<QCheckBox *>(editor))
            c->setChecked(v.toBool());
        break;
    case 3:
        if (auto *s = qobject_cast<QSpinBox *>(editor))
            s->setValue(v.toInt());
        break;
    case 4:
    case 5:
        if (auto *t = qobject_cast<QTimeEdit *>(editor)) {
            const QStringList parts = v.toString().split(QLatin1Char(':'));
            if (parts.size() != 3) {
                qDebug() << "bvSceneGroupDelegate::get time data error!" << index << "time:" << v.toString();
                break;
            }
            t->setTime(QTime(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()));
        }
        break;
    case 6:
        if (auto *c = qobject_cast<BvXPComboBox *>(editor))
            c->setCurrentText(v.toString());
        break;
    default: break;
    }
}

void bvSceneGroupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    switch (index.column()) {
    case 2:
        if (auto *c = qobject_cast<QCheckBox *>(editor))
            model->setData(index, c->isChecked(), ValueRole);
        break;
    case 3:
        if (auto *s = qobject_cast<QSpinBox *>(editor))
            model->setData(index, s->value(), ValueRole);
        break;
    case 4:
    case 5:
        if (auto *t = qobject_cast<QTimeEdit *>(editor))
            model->setData(index, t->time().toString(QStringLiteral("HH:mm:ss")), ValueRole);
        break;
    case 6:
        if (auto *c = qobject_cast<BvXPComboBox *>(editor))
            model->setData(index, c->currentText(), ValueRole);
        break;
    default: break;
    }
}

void bvSceneGroupDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    if (index.column() >= 2 && index.column() <= 6)
        placeEditor(editor, option, index.column() == 2);
}

// ---- headers ----

namespace {
void setUpHeader(QHeaderView *h)
{
    h->setStretchLastSection(true);
    h->setSectionResizeMode(QHeaderView::Stretch);
}

QStringList texts(std::initializer_list<int> ids)
{
    QStringList out;
    for (int id : ids)
        out << LoadStringFromID(id);
    return out;
}

// Title centred; with an arrow the title moves left by the arrow's 25 px and the arrow's rect
// (also its click area) is returned.
QRect paintTitle(const QHeaderView *h, QPainter *painter, const QRect &rect, const QString &title, bool arrow)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRect text = painter->fontMetrics().boundingRect(title);
    const int bw = text.width(), bh = text.height(), L = rect.left(), T = rect.top(), w = rect.width();
    const int B = rect.bottom();
    QRect area;
    if (!arrow) {
        painter->drawText(QPoint(L + (w - bw) / 2, B - bh / 2 - 2), title);
    } else {
        painter->drawText(QPoint(L + (w - bw - 25) / 2, B - bh / 2 - 2), title);
        area = QRect(QPoint(L + (w + bw - 25) / 2 + 5, T), QPoint(L + w - (w - bw - 25) / 2, B + 1));
        QStyleOption o;
        o.initFrom(h);
        o.rect = area;
        h->style()->drawPrimitive(QStyle::PE_IndicatorSpinDown, &o, painter, h);
    }
    painter->restore();
    return area;
}

void runMenu(QHeaderView *h, QMenu *menu, const QRect &a)
{
    const QPoint at(a.left() + (a.right() - a.left() + 1) / 2, a.top() + (a.bottom() - a.top() + 1) / 2 + 5);
    menu->exec(h->mapToGlobal(at));
}
}  // namespace

sceneChannelHeaderView::sceneChannelHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_titles(texts({1668, 1670, 1672, 1646, 1673})), m_menu(new bvPopMenuWidget(this))
{
    setUpHeader(this);
    connect(m_menu->addAction(LoadStringFromID(1670)), &QAction::triggered, this, [this] { emit changeEnableStateSig(true); });
    connect(m_menu->addAction(LoadStringFromID(1671)), &QAction::triggered, this, [this] { emit changeEnableStateSig(false); });
}

void sceneChannelHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect a = paintTitle(this, painter, rect, m_titles.value(logicalIndex), logicalIndex == 1);
    if (logicalIndex == 1)
        m_arrow = a;
}

void sceneChannelHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
    if (section == 1 && m_arrow.isValid() && m_arrow.contains(event->pos()))
        runMenu(this, m_menu, m_arrow);
}

sceneGroupHeaderView::sceneGroupHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent), m_titles(texts({1648, 1674, 1670, 1672, 267, 77, 1629, 1673})),
      m_switchMenu(new bvPopMenuWidget(this)), m_typeMenu(new bvPopMenuWidget(this))
{
    setUpHeader(this);
    connect(m_switchMenu->addAction(LoadStringFromID(1670)), &QAction::triggered, this,
            [this] { emit changeEnableStateSig(true); });
    connect(m_switchMenu->addAction(LoadStringFromID(1671)), &QAction::triggered, this,
            [this] { emit changeEnableStateSig(false); });
    const struct
    {
        int text;
        const char *type;
    } types[] = {{146, "Motion"}, {1661, "Person"}, {1007, "Vehicle"}};
    for (const auto &t : types) {
        const QString type = QLatin1String(t.type);
        connect(m_typeMenu->addAction(LoadStringFromID(t.text)), &QAction::triggered, this,
                [this, type] { emit changeTypeSig(type); });
    }
}

void sceneGroupHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const bool arrow = logicalIndex == 2 || logicalIndex == 6;
    const QRect a = paintTitle(this, painter, rect, m_titles.value(logicalIndex), arrow);
    if (logicalIndex == 2)
        m_switchArrow = a;
    else if (logicalIndex == 6)
        m_typeArrow = a;
}

void sceneGroupHeaderView::mousePressEvent(QMouseEvent *event)
{
    const int section = logicalIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
    if (section == 2 && m_switchArrow.isValid() && m_switchArrow.contains(event->pos()))
        runMenu(this, m_switchMenu, m_switchArrow);
    else if (section == 6 && m_typeArrow.isValid() && m_typeArrow.contains(event->pos()))
        runMenu(this, m_typeMenu, m_typeArrow);
}

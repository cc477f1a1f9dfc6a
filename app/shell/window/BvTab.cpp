/*
 * Draws one tab and turns mouse events into state changes and signals for its owner. Handlers go
 * through changeStatus, which picks the icon and the number's colour, while paintEvent picks the
 * background from the same status. A drag moves the widget sideways, and the release slides it to
 * the target rectangle, which the owner may have changed meanwhile. Closing is only a request: the
 * tab emits removeTab and does not delete itself.
 */
#include "shell/window/BvTab.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/window/BvPushButton.h"
#include "shell/window/BvWindBase.h"
#include "users/bvAccountTableModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Text ids. A tab is recognised by comparing its caption with these strings, so the caption must
// come from the same language table.
constexpr int kTextAlarmTab = 4;
constexpr int kTextHomeTab = 1151;

bool tabEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}
}  // namespace

BvTab::BvTab(QString icon, QString hoverIcon, QString text, QWidget *parent, bool closable, bool movable)
    : QWidget(parent), m_iconPath(icon), m_hoverIconPath(hoverIcon), m_closable(closable),
      m_movable(movable), m_icon(icon), m_hoverIcon(hoverIcon), m_text(text)
{
    CreateWidget();
    CreateConnect();
    setAttribute(Qt::WA_TranslucentBackground);
    // The tab is first drawn as selected although m_selected is false; a mouse leave then draws it
    // normal unless a press or setPressed has selected it.
    m_status = Selected;
    m_selected = false;
    m_mousePressed = false;
    m_enabled = true;
    // The alarm panel's tab stays in its window.
    m_dragEnable = m_text != LoadStringFromID(kTextAlarmTab);
    changeStatus(Selected);
}

BvTab::~BvTab()
{
    // The name came from setAddEnable; a tab that never got one has nothing to clear.
    if (!m_wndName.isEmpty())
        BvWindBase::clearWndIndexName(m_wndName);
}

void BvTab::CreateWidget()
{
    m_font.setPixelSize(18);
    m_closeBtn = new BvPushButton(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TabClose"), true),
                                  QSize(16, 16), this);
    m_closeBtn->hide();
    m_closeBtn->raise();
    m_addBtn = new BvPushButton(ResFun::GetPngResUrlByName(QStringLiteral("common/Add"), true),
                                QSize(20, 20), this);
    m_addBtn->hide();
    m_numLabel = new QLabel(m_text, this);
    m_numLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_numLabel->setFont(m_font);
    m_numLabel->hide();
    m_iconLabel = new QLabel(this);
    // The size must be fixed before showIconPixmap, which reads it to choose the pixmap size.
    if (tabEdition(2) && Model_ServiceLocator::bv_nLoginType == 1)
        m_iconLabel->setFixedSize(110, 46);
    showIconPixmap(m_hoverIcon);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Fixed));
    auto *row = new QHBoxLayout;
    row->addWidget(m_iconLabel, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Fixed));

    m_animation = new QPropertyAnimation(this, "geometry", this);
    m_target = geometry();
}

void BvTab::CreateConnect()
{
    connect(m_closeBtn, &QPushButton::clicked, this, &BvTab::closeBtnClicked);
    // A user change takes the same path as the close button, so each tab except the home tab asks
    // to be removed.
    if (bvAccountTableModel *users = Model_ServiceLocator::getUsers())
        connect(users, &bvAccountTableModel::curUserChangeSingal, this, &BvTab::closeBtnClicked);
    connect(m_addBtn, &QPushButton::clicked, this, &BvTab::addPreviewWnd);
}

void BvTab::showIconPixmap(const QIcon &icon)
{
    // Falls back to 32 by 32 when the label has no width or no height.
    const QSize size = m_iconLabel->size().isEmpty() ? QSize(32, 32) : m_iconLabel->size();
    m_iconLabel->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
}

void BvTab::setEnabled(bool enabled)
{
    // Stored first, because changeStatus turns any status into Disabled while this is false.
    // Enabling again gives Normal even if m_selected is still set.
    m_enabled = enabled;
    changeStatus(enabled ? Normal : Disabled);
}

void BvTab::setPressed(bool pressed)
{
    m_selected = pressed;
    changeStatus(pressed ? Selected : Normal);
}

void BvTab::setAddEnable(bool enable, QString name)
{
    // The name is kept even when enable is false, and the destructor clears it all the same.
    m_addEnable = enable;
    m_wndName = name;
    m_numLabel->setText(name);
    m_addBtn->setVisible(enable);
    m_numLabel->setVisible(enable);
}

void BvTab::setClose(bool closable)
{
    m_closable = closable;
    m_closeBtn->setVisible(closable);
}

void BvTab::setMove(bool movable) { m_movable = movable; }

void BvTab::changeStatus(int status)
{
    if (!m_enabled)
        status = Disabled;
    m_status = status;
    switch (status) {
    case Normal:
        showIconPixmap(m_icon);
        m_numLabel->setStyleSheet(QStringLiteral("background:transparent; color:#8193a3"));
        break;
    case Hover:
        // In other editions hovering leaves the icon as it was and changes only the text colour
        // and background.
        if (tabEdition(81))
            showIconPixmap(m_hoverIcon);
        m_numLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    case Selected:
        showIconPixmap(m_hoverIcon);
        m_numLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    // A disabled tab keeps its last icon and text colour; paintEvent gives it no background.
    default:
        break;
    }
    update();
}

void BvTab::animationMove()
{
    if (m_mousePressed)
        return;
    m_animation->stop();
    m_animation->setDuration(200);
    m_animation->setStartValue(geometry());
    // The end value is copied here. The animation's steps pass through moveEvent and overwrite
    // m_target, but the last step leaves it at the destination.
    m_animation->setEndValue(m_target);
    m_animation->start(QAbstractAnimation::KeepWhenStopped);
}

void BvTab::closeBtnClicked()
{
    if (m_text != LoadStringFromID(kTextHomeTab))
        emit removeTab(this);
}

// openSubWindow is looked up by name at run time, so a change to its name or its int and bool
// parameters would not show when compiling.
void BvTab::addPreviewWnd()
{
    // Another live view, even when one is already open.
    if (QWidget *main = BvWindBase::s_mainwindow)
        QMetaObject::invokeMethod(main, "openSubWindow", Qt::DirectConnection, Q_ARG(int, 0), Q_ARG(bool, false));
}

void BvTab::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    m_mousePressed = true;
    m_selected = true;
    m_pressPos = event->pos();
    if (m_closable)
        m_closeBtn->show();
    changeStatus(Selected);
    raise();
    emit presseTab(this, event);
}

void BvTab::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mousePressed || !m_movable)
        return;
    // The position is relative to the tab. At x 200, pressed at 30 with the mouse now at 45, the
    // tab goes to 215 and the mouse is at 30 again, so the offset does not add up. y never
    // changes.
    move(x() + event->pos().x() - m_pressPos.x(), y());
    raise();
    emit moveTab(this, event);
}

void BvTab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_mousePressed) {
        // Must be cleared before animationMove, which does nothing while the button is down.
        m_mousePressed = false;
        animationMove();
    }
    changeStatus(m_selected ? Selected : Hover);
}

void BvTab::enterEvent(QEvent *)
{
    if (!m_enabled)
        return;
    // A selected tab is also drawn as hovered here; leaveEvent restores it from m_selected.
    changeStatus(Hover);
    if (m_closable)
        m_closeBtn->show();
    if (!m_text.isEmpty())
        QToolTip::showText(mapToGlobal(rect().bottomLeft()) + QPoint(-2, -15), m_text, this, QRect(), 3000);
}

void BvTab::leaveEvent(QEvent *)
{
    changeStatus(m_selected ? Selected : Normal);
    if (m_closable)
        m_closeBtn->hide();
}

void BvTab::paintEvent(QPaintEvent *)
{
    QString name;
    if (m_status == Selected)
        name = QStringLiteral("home/Header/TabBg_on");
    else if (m_status == Hover)
        name = QStringLiteral("home/Header/TabBg_hover");
    // Normal and disabled tabs have no background picture, so the strip shows through.
    if (name.isEmpty())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(ResFun::GetPngResUrlByName(name, true)));
}

void BvTab::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Layout moves update the target, but a drag must not, or the tab would have no place to
    // return to.
    if (!m_mousePressed)
        m_target = geometry();
}

void BvTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const QSize c = m_closeBtn->size();
    // The buttons and number are outside the layout and must be placed by hand. At width 200 the
    // 16-pixel close button starts at x 183.
    m_closeBtn->setGeometry(w - 1 - c.width(), 0, c.width(), c.height());
    // The add button and the window number stay inside the tab's rounded picture, the number
    // as high as its 18-pixel font.
    m_addBtn->move(w - 4 - m_addBtn->width(), h - 3 - m_addBtn->height());
    m_numLabel->setGeometry(6, h - 24, 20, 22);
}

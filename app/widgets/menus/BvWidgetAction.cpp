/*
 * Builds a menu entry from a row widget with an icon button and a label. The action's setters
 * forward to the row, and a click travels the other way: from the button to the row's triggered(),
 * then to the action's own triggered signal. Hovering is kept as a dynamic property on the row,
 * which a style sheet can select on.
 */
#include "widgets/menus/BvWidgetAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

BvWidgetActionWidget::BvWidgetActionWidget(QFrame *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BvWidgetActionWidget"));
    resize(240, 40);
    setWindowTitle(QStringLiteral("Form"));
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(16);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pBtnIcon = new QPushButton(this);
    m_pBtnIcon->setObjectName(QStringLiteral("m_pBtnIcon"));
    m_pBtnIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pBtnIcon->setIconSize(QSize(40, 40));
    horizontalLayout->addWidget(m_pBtnIcon);
    m_pLabText = new QLabel(this);
    m_pLabText->setObjectName(QStringLiteral("m_pLabText"));
    horizontalLayout->addWidget(m_pLabText);
    setProperty("hover", false);
    // The button's checked flag is dropped here, as the row's signal takes no argument.
    connect(m_pBtnIcon, &QPushButton::clicked, this, &BvWidgetActionWidget::triggered);
}

void BvWidgetActionWidget::setIcon(const QIcon &icon) { m_pBtnIcon->setIcon(icon); }

void BvWidgetActionWidget::setText(const QString &text) { m_pLabText->setText(text); }

void BvWidgetActionWidget::setActionSize(QSize size)
{
    const int h = size.height();
    m_pBtnIcon->setIconSize(QSize(h, h));
    m_pBtnIcon->setFixedSize(h, h);
    // Relies on the button having its fixed size already: for 240 × 32 the button is 32 wide and
    // the label gets 208.
    m_pLabText->setFixedSize(size.width() - m_pBtnIcon->width(), h);
}

bool BvWidgetActionWidget::setHover(bool hover)
{
    // Stops a repeated enter or leave from repolishing the row for nothing.
    if (property("hover").toBool() == hover)
        return false;
    setProperty("hover", hover);
    // Property selectors of the style sheet apply only after a repolish.
    style()->unpolish(this);
    style()->polish(this);
    update();
    return true;
}

void BvWidgetActionWidget::enterEvent(QEvent *event)
{
    if (setHover(true))
        QFrame::enterEvent(event);
}

void BvWidgetActionWidget::leaveEvent(QEvent *event)
{
    if (setHover(false))
        QFrame::leaveEvent(event);
}

BvWidgetAction::BvWidgetAction(QObject *parent) : QWidgetAction(parent)
{
    // Created without a parent because setDefaultWidget() passes ownership to the action;
    // m_pWidget is only a shortcut to it.
    m_pWidget = new BvWidgetActionWidget(nullptr);
    setDefaultWidget(m_pWidget);
    // Lets code connect to this action as to an ordinary menu entry; the checked value is a
    // constant false.
    connect(m_pWidget, &BvWidgetActionWidget::triggered, this, [this] { emit triggered(false); });
}

// Only the row receives the icon; the action's own icon() stays unset.
void BvWidgetAction::setIcon(const QIcon &icon) { m_pWidget->setIcon(icon); }

void BvWidgetAction::setText(const QString &text)
{
    m_pWidget->setText(text);
    // The label shows the text, while the base class keeps it so that text() on the action returns
    // it too.
    QWidgetAction::setText(text);
}

void BvWidgetAction::setActionSize(QSize size) { m_pWidget->setActionSize(size); }

#include "widgets/dialogs/Dialog_TitleBar.h"

#include "base/ResFun.h"
#include "widgets/KitEnvironment.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

Dialog_TitleBar::Dialog_TitleBar(int styleIndex, QWidget *parent)
    : QFrame(parent), m_styleIndex(styleIndex)
{
    m_title = new QLabel(this);
    m_layout = new QHBoxLayout(this);
    m_close = new QToolButton(this);
    m_more = new QToolButton(this);
    m_max = new SSToolButton(this);
    m_max->setCheckable(false);
    m_sizeMenu = new bvPopMenuWidget(this);

    m_icon = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    if (KitEnvironment::isEdition(67) || KitEnvironment::isEdition(89))
        m_icon->hide();

    m_close->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/dialog-closebutton"), true)));
    if (styleIndex == 0)
        setTitleIcon(QStringLiteral("common/CustomDialog/info"));
    else if (styleIndex == 1)
        setTitleIcon(QStringLiteral("common/CustomDialog/urgentAlarm"));
    showMaxPicture("home/Header/max");
    m_more->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("login/DownInput"), true)));
    m_1cif = new QAction(QStringLiteral("1CIF"), m_sizeMenu);
    m_4cif = new QAction(QStringLiteral("4CIF"), m_sizeMenu);
    m_1cif->setCheckable(true);
    m_4cif->setCheckable(true);
    m_sizeMenu->addAction(m_1cif);
    m_sizeMenu->addAction(m_4cif);

    connect(m_close, &QToolButton::clicked, this, &Dialog_TitleBar::closeRequest);
    connect(m_1cif, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_4cif, &QAction::triggered, this, &Dialog_TitleBar::onCIFBtnClicked);
    connect(m_more, &QToolButton::clicked, this, [this] {
        m_sizeMenu->exec(mapToGlobal(QPoint(m_more->x(), m_more->y() + m_more->height())));
    });

    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->addWidget(m_icon);
    m_layout->addStretch();
    m_layout->addWidget(m_more);
    m_layout->addWidget(m_max);
    m_layout->addSpacing(1);
    m_layout->addWidget(m_close);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    m_layout->setContentsMargins(0, 0, 5, 0);
    m_max->hide();
    m_more->hide();

    m_title->setMinimumWidth(250);
    SetStyle();
}

namespace {
Dialog_TitleBar::StyleHook &titleBarStyleHook()
{
    static Dialog_TitleBar::StyleHook hook;
    return hook;
}
}  // namespace

void Dialog_TitleBar::setStyleHook(StyleHook hook)
{
    titleBarStyleHook() = std::move(hook);
}

void Dialog_TitleBar::SetStyle()
{
    setObjectName(QStringLiteral("dialog_titlebar"));
    m_close->setObjectName(QStringLiteral("toolbutton"));
    const StyleHook &hook = titleBarStyleHook();
    if (hook && hook(QStringLiteral("SetStyle"), this))
        return;
    const QString sheet = KitEnvironment::titleBarStyle(m_styleIndex);
    if (!sheet.isNull())
        setStyleSheet(sheet);
}

void Dialog_TitleBar::setTitle(const QString &text)
{
    m_title->setText(text);
    m_title->adjustSize();
    centreTitle();
}

QString Dialog_TitleBar::title() const
{
    return m_title->text();
}

void Dialog_TitleBar::setTitleIcon(const QString &name)
{
    // A missing picture gives a null pixmap: the label simply shows nothing.
    m_icon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(name, true)));
}

void Dialog_TitleBar::hideInfo()
{
    m_icon->hide();
}

void Dialog_TitleBar::setCloseBtnEnabled(bool enabled)
{
    m_close->setVisible(enabled);
}

void Dialog_TitleBar::setMaxOrMinxBtnEnable(bool enabled)
{
    if (enabled && !m_maxConnected) {
        connect(m_max, &QToolButton::clicked, this, &Dialog_TitleBar::onBtnMaxMinClicked);
        m_maxConnected = true;
    }
    m_max->setVisible(enabled);
}

void Dialog_TitleBar::setMoreBtnVisble(bool visible)
{
    m_more->setVisible(visible);
    m_1cif->setChecked(true);
    m_1cif->setEnabled(false);
}

void Dialog_TitleBar::setCloseStatus(bool status)
{
    m_close->setEnabled(status);
}

void Dialog_TitleBar::showMaxPicture(const char *name)
{
    const int direction = 3, step = 16, kind = 6, first = 0;
    m_max->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true), direction,
                          step, kind, first);
}

void Dialog_TitleBar::onBtnMaxMinClicked()
{
    if (m_maximized) {
        m_maximized = false;
        showMaxPicture("home/Header/max");
        if (m_remembered) {
            m_remembered->setChecked(true);
            m_remembered->setEnabled(false);
        }
        emit maxOrRestoredRequest(false);
        return;
    }
    m_maximized = true;
    showMaxPicture("home/Header/restore");
    m_remembered = m_1cif->isChecked() ? m_1cif : m_4cif;
    m_1cif->setChecked(false);
    m_4cif->setChecked(false);
    m_1cif->setEnabled(true);
    m_4cif->setEnabled(true);
    emit maxOrRestoredRequest(true);
}

void Dialog_TitleBar::onCIFBtnClicked()
{
    QObject *from = sender();
    if (from != m_1cif && from != m_4cif)
        return;
    m_maximized = false;
    showMaxPicture("home/Header/max");
    const bool small = from == m_1cif;
    m_1cif->setChecked(small);
    m_1cif->setEnabled(!small);
    m_4cif->setChecked(!small);
    m_4cif->setEnabled(small);
    emit onChangedDialogSize(small ? 0 : 1);
}

void Dialog_TitleBar::centreTitle()
{
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->height()) / 2);
}

void Dialog_TitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    centreTitle();
}

void Dialog_TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastPoint = event->globalPos();
        m_dragging = true;
    }
    event->ignore();
}

void Dialog_TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_currentPoint = event->globalPos();
        emit moveWindowRequest(m_currentPoint - m_lastPoint);
        m_lastPoint = m_currentPoint;
    }
    event->ignore();
}

void Dialog_TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

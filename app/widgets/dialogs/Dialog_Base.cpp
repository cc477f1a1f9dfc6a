#include "widgets/dialogs/Dialog_Base.h"

#include "widgets/KitEnvironment.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

int Dialog_Base::m_wincount = 0;

namespace {
// The counted frames alive: an alarm's popup asks whether one is shown, and walking every
// widget of the application for that cost more than the popup's own work.
std::vector<Dialog_Base *> &countedFrames()
{
    static std::vector<Dialog_Base *> frames;
    return frames;
}
}  // namespace

Qt::WindowFlags Dialog_Base::baseFlags()
{
    return Qt::Tool | Qt::FramelessWindowHint;
}

Dialog_Base::Dialog_Base(QWidget *content, const QString &title, QWidget *parent, bool counted,
                         int titleStyle)
    : QDialog(parent), m_counted(counted), m_content(content)
{
    m_titleBar = new Dialog_TitleBar(titleStyle, this);
    if (m_content)
        m_content->setParent(this);

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Dialog_Base"));
    resize(400, 300);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("m_pMainLayout"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_innerLayout = new QVBoxLayout();
    m_innerLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_innerLayout->setSpacing(0);
    m_innerLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_mainLayout->addLayout(m_innerLayout);
    setWindowTitle(QStringLiteral("Dialog"));

    connect(m_titleBar, &Dialog_TitleBar::closeRequest, this, qOverload<>(&Dialog_Base::closeDialog));
    connect(m_titleBar, &Dialog_TitleBar::moveWindowRequest, this, &Dialog_Base::MoveWindow);
    connect(m_titleBar, &Dialog_TitleBar::onChangedDialogSize, this, &Dialog_Base::OnChangeDialogSize);

    m_mainLayout->insertWidget(0, m_titleBar);
    if (m_content)
        m_innerLayout->addWidget(m_content);
    m_innerLayout->setContentsMargins(0, 0, 0, 0);

    if (auto *file = qobject_cast<QFileDialog *>(m_content)) {
        // Ours, not the platform's: a native chooser cannot live inside the frame.
        file->setOption(QFileDialog::DontUseNativeDialog, true);
        file->setWindowFlags(Qt::Widget);
        file->setFixedSize(590, 365);
        file->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(file, &QDialog::finished, this, qOverload<int>(&Dialog_Base::closeDialog));
    }
    fitFrameToContent();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    setWindowFlags(baseFlags());
    setObjectName(QStringLiteral("dialog_base"));
    if (KitEnvironment::isEdition(1))
        m_titleBar->setStyleSheet(QStringLiteral("background-color:#16272f;color: #f5f7f8;"));

    setDialogTitle(title);

    if (auto *c = qobject_cast<Widget_DialogBase *>(m_content)) {
        connect(c, &Widget_DialogBase::doneRequest, this, &Dialog_Base::doneResponse);
        connect(c, &Widget_DialogBase::moveMainWindowRequest, this, &Dialog_Base::MoveWindow);
        connect(c, &Widget_DialogBase::doneClose, m_titleBar, &Dialog_TitleBar::setCloseStatus);
        connect(c, &Widget_DialogBase::setCloseBtnEnable, m_titleBar, &Dialog_TitleBar::setCloseStatus);
    }

    setWindowFlags(baseFlags() | Qt::WindowStaysOnTopHint);
    if (m_counted) {
        ++m_wincount;
        countedFrames().push_back(this);
    }
}

Dialog_Base::Dialog_Base(QWidget *parent) : QDialog(parent), m_counted(true)
{
    m_titleBar = new Dialog_TitleBar(0, this);
    setWindowFlags(baseFlags());
    setObjectName(QStringLiteral("dialog_base"));
    ++m_wincount;
    countedFrames().push_back(this);
}

Dialog_Base::~Dialog_Base()
{
    if (m_counted) {
        --m_wincount;
        auto &frames = countedFrames();
        frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    }
}

bool Dialog_Base::countedFrameShown()
{
    const auto &frames = countedFrames();
    return std::any_of(frames.begin(), frames.end(), [](const Dialog_Base *f) { return f->isWindow() && f->isVisible(); });
}

void Dialog_Base::fitFrameToContent()
{
    if (!m_content)
        return;
    setFixedSize(m_content->width(), m_content->height() + m_titleBar->height());
}

void Dialog_Base::setDialogTitle(const QString &text)
{
    m_titleBar->setTitle(text);
    setWindowTitle(text);
}

void Dialog_Base::setTitleIcon(const QString &name)
{
    m_titleBar->setTitleIcon(name);
}

void Dialog_Base::hideBtnInfo()
{
    m_titleBar->hideInfo();
}

void Dialog_Base::setCloseEnabled(bool enabled)
{
    m_titleBar->setCloseBtnEnabled(enabled);
}

void Dialog_Base::setMaxOrMinEnable(bool enabled)
{
    if (enabled)
        connect(m_titleBar, &Dialog_TitleBar::maxOrRestoredRequest, this,
                &Dialog_Base::maxOrRestoredRespone, Qt::UniqueConnection);
    m_titleBar->setMaxOrMinxBtnEnable(enabled);
}

void Dialog_Base::SetMaxWidget()
{
    m_titleBar->onBtnMaxMinClicked();
}

void Dialog_Base::setWindowStaysOnTopHint(bool onTop)
{
    const bool wasVisible = isVisible();
    setWindowFlags(onTop ? baseFlags() | Qt::WindowStaysOnTopHint : baseFlags());
    if (wasVisible)
        show();
}

void Dialog_Base::closeDialog()
{
    emit sendCloseReq();
    done(ClosedResult);
}

void Dialog_Base::closeDialog(int r)
{
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::reject()
{
    // Escape and a close by the window system decline, like the close button.
    done(ClosedResult);
}

void Dialog_Base::doneResponse(ResultType r, QObject *out)
{
    if (r == 1)
        m_result = out;
    emit sendCloseReq();
    done(r);
}

void Dialog_Base::MoveWindow(QPoint point)
{
    move(pos() + point);
}

void Dialog_Base::maxOrRestoredRespone(bool maximize)
{
    if (!m_content)
        return;
    const int bar = m_titleBar->height();
    if (maximize) {
        m_savedGeometry = geometry();
        const QRect avail = QApplication::desktop()->availableGeometry(this);
        m_content->setFixedSize(avail.width(), avail.height() - bar);
        // Grown to the whole available area, the frame must also start at its corner, or it
        // would reach past the screen's edge from wherever it stood.
        move(avail.topLeft());
    } else {
        m_content->setFixedSize(m_savedGeometry.width(), m_savedGeometry.height() - bar);
        move(m_savedGeometry.topLeft());
    }
    fitFrameToContent();
}

void Dialog_Base::OnChangeDialogSize(int mode)
{
    if (!m_content)
        return;
    QSize target;
    if (mode == 1)
        target = QSize(704, 576);
    else if (mode == 0)
        target = QSize(352, 288);
    else
        return;
    if (m_content->width() == target.width())
        return;
    m_content->setFixedSize(target);
    fitFrameToContent();
}

void Dialog_Base::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_content)
        emit sendSizechangeSig(m_content->width(), m_content->height());
    else
        emit sendSizechangeSig(width(), height());
}

void Dialog_Base::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

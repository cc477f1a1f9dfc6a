#include "videowindow/VideoScreen.h"

#include "base/ResFun.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"

#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {

// Editions whose idle surfaces show the edition logo.
bool logoEdition()
{
    const auto &flag = bvNodeEnv::get().editionFlag;
    return flag && (flag(EditionFlag::kTarvo) || flag(EditionFlag::kFirstGrey));
}

}  // namespace

VideoScreen::VideoScreen(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (logoEdition()) {
        auto *logo = new QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("login/Logo"), true));
        if (!logo->isNull()) {
            m_pLogo = logo;
            m_bHasLogo = true;
        } else {
            delete logo;
        }
    }
    m_view.setViewSize(width(), height());
    connect(&m_view, &BvRenderView::frameReady, this, QOverload<>::of(&QWidget::update));
}

VideoScreen::~VideoScreen() { delete m_pLogo; }

void VideoScreen::setNative(bool on)
{
    if (on && !m_bNative)
        m_framesAtNative = m_view.framesDrawn();
    m_bNative = on;
}

void VideoScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (hasPicture()) {
        m_view.paintFront(p, rect());
        return;
    }
    p.fillRect(rect(), QColor(kIdleColour));
    if (!m_bNative && m_pLogo && m_bHasLogo && !m_bLogoSuppressed)
        p.drawPixmap(rect(), *m_pLogo);
}

void VideoScreen::resizeEvent(QResizeEvent *event)
{
    m_view.setViewSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

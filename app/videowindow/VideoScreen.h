#pragma once
// The surface of a live window: it holds the render view the play library draws into (its
// playWindow() goes into the live request) and paints what that view finished. Qt always
// paints; "native" only means the picture comes from the play library. Idle, the surface shows
// the dark background and, in some editions, the edition's logo.
#include "BvRenderView.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QPainter;
class QPixmap;

class VideoScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kIdleColour = qRgb(18, 27, 35);

    explicit VideoScreen(QWidget *parent = nullptr);
    ~VideoScreen() override;

    BvRenderView *renderView() { return &m_view; }
    // The handle for the live request's window.
    void *playWindow() { return m_view.playWindow(); }

    // Native: the play library's pictures are shown. A new native period shows the idle
    // background until the view finishes its first picture, never the previous session's.
    void setNative(bool on);
    bool isNative() const { return m_bNative; }
    void setLogoSuppressed(bool on) { m_bLogoSuppressed = on; }
    bool isLogoSuppressed() const { return m_bLogoSuppressed; }
    bool hasLogo() const { return m_bHasLogo; }
    // A picture of this native period has been shown by the view.
    bool hasPicture() const { return m_bNative && m_view.framesDrawn() > m_framesAtNative; }
    // The window's state in words (connecting, offline, a refusal), drawn in the middle over
    // whatever the surface shows; empty: none.
    void setNotice(const QString &text);
    QString notice() const { return m_notice; }
    // How the notice is drawn at the surface's size: the font, its lines and the box they fill,
    // inside the window. A long text in a small window takes a smaller font, down to a least
    // size; what still does not fit ends its last line with an ellipsis.
    struct NoticeLayout
    {
        QFont font;
        QStringList lines;
        QRect box;
        int lineHeight = 0;
    };
    static constexpr int kNoticeLeastPx = 8;
    NoticeLayout noticeLayout(const QFont &base) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintNotice(QPainter &p);

    bool m_bNative = false;
    bool m_bLogoSuppressed = false;
    bool m_bHasLogo = false;
    QPixmap *m_pLogo = nullptr;
    quint64 m_framesAtNative = 0;
    QString m_notice;
    BvRenderView m_view;
};

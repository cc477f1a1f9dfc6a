#pragma once
// The title bar of the frameless dialog frame: icon, centred title, a video-size menu,
// maximise/restore and close buttons; dragging it moves the frame.
#include <QFrame>
#include <QPoint>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;
class SSToolButton;
class bvPopMenuWidget;

class Dialog_TitleBar : public QFrame
{
    Q_OBJECT
public:
    explicit Dialog_TitleBar(int styleIndex, QWidget *parent = nullptr);

    void setTitle(const QString &text);
    QString title() const;
    void setTitleIcon(const QString &name);
    void hideInfo();
    void setCloseBtnEnabled(bool enabled);
    void setMaxOrMinxBtnEnable(bool enabled);
    void setMoreBtnVisble(bool visible);
    int getStyleIndex() const { return m_styleIndex; }
    // Object names for the application style sheet, then the edition's colour for the style
    // index: from the shell's style object when one is wired, else the kit's own looks.
    void SetStyle();

    // Set by the shell: applies its style object to the bar; false when no such object exists
    // (the kit's own looks apply then).
    using StyleHook = std::function<bool(const QString &operation, Dialog_TitleBar *bar)>;
    static void setStyleHook(StyleHook hook);
    bool isMaximized() const { return m_maximized; }

    QSize minimumSizeHint() const override { return QSize(0, 30); }

    // For the frame and for tests.
    QLabel *titleLabel() const { return m_title; }
    QLabel *iconLabel() const { return m_icon; }
    QToolButton *closeButton() const { return m_close; }
    QToolButton *moreButton() const { return m_more; }
    SSToolButton *maxButton() const { return m_max; }
    QAction *action1Cif() const { return m_1cif; }
    QAction *action4Cif() const { return m_4cif; }
    QAction *rememberedSizeAction() const { return m_remembered; }

public slots:
    void setCloseStatus(bool status);
    void onBtnMaxMinClicked();
    void onCIFBtnClicked();

signals:
    void closeRequest();
    void moveWindowRequest(QPoint point);
    void maxOrRestoredRequest(bool maximize);
    void onChangedDialogSize(int mode);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void centreTitle();
    void showMaxPicture(const char *name);

    int m_styleIndex = 0;
    bool m_maximized = false;
    bool m_dragging = false;
    QPoint m_lastPoint;
    QPoint m_currentPoint;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_more = nullptr;
    SSToolButton *m_max = nullptr;
    bvPopMenuWidget *m_sizeMenu = nullptr;
    QAction *m_1cif = nullptr;
    QAction *m_4cif = nullptr;
    QAction *m_remembered = nullptr;
    bool m_maxConnected = false;
};

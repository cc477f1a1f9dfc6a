#pragma once
// The small floating tool row of one playback window: snapshot, record, zoom and the two tag
// buttons, laid out by the live view's bar widget (which moves what does not fit into its
// overflow menu). This object has no layout and paints nothing: it owns the buttons, places the
// row along the bottom edge of the window it serves, shows and hides it, and keeps the buttons'
// pictures, checks, enabling and visibility in step with that window. GUI thread only.
#include <QPointer>
#include <QWidget>

class SSToolButton;
class Widget_Playback_Video;
class Widget_Video_Controlbar;

class Widget_Playback_Controlbar : public QWidget
{
    Q_OBJECT
public:
    enum Button { Capture, Record, Zoom, DefaultTag, CustomTag, ButtonCount };

    explicit Widget_Playback_Controlbar(QWidget *parent = nullptr);
    ~Widget_Playback_Controlbar() override;

    void setCurVideoWidget(Widget_Playback_Video *w) { m_pCurWnd = w; }
    Widget_Playback_Video *curVideoWidget() const { return m_pCurWnd; }
    void setParent1(QWidget *w) { m_pOwner = w; }
    void setSyncPlay(bool on) { m_syncPlay = on; }
    bool isSyncPlay() const { return m_syncPlay; }

    // Makes the row a child of w, one pixel in from its left, right and bottom edges; not shown.
    void locateControlBar(Widget_Playback_Video *w);
    void hideControlbar(bool hide);
    void updateControlBar(Widget_Playback_Video *w);
    void updateBtnZoomState();
    void updateRecordState(bool recording);
    // Hidden at once, without telling the window.
    void concealControlbar();
    void setControlbarhide();

    Widget_Video_Controlbar *row() const { return m_pRow; }
    SSToolButton *button(Button b) const { return m_buttons[b]; }
    // The theme picture the record button shows now.
    QString recordPicture() const { return m_recordPicture; }

public slots:
    void updateButtonStatus();

private:
    void onButton(Button b);
    void setRecordPicture(bool recording);

    QPointer<Widget_Playback_Video> m_pCurWnd;
    QWidget *m_pOwner = nullptr;
    bool m_syncPlay = false;
    // Deleted with the bar, or with the window it sits in when that goes first.
    Widget_Video_Controlbar *m_pRow = nullptr;
    SSToolButton *m_buttons[ButtonCount] = {};
    QString m_recordPicture;
};

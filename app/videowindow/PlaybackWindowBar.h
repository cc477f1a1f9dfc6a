#pragma once
// The floating tool row of one playback window, shared by the remote and the local playback
// pages: it owns the buttons, which sit in the strip `Widget_Video_Controlbar` (what does not fit
// goes into its overflow menu), places the strip along the bottom edge of the window it serves,
// shows and hides it, and keeps the record button's picture. Each page's bar says which buttons
// it has and what they do to its kind of window. The bar itself is never shown. GUI thread only.
#include <QString>
#include <QVector>
#include <QWidget>

class SSToolButton;
class Widget_Video_Controlbar;
class bvChannelData;

class PlaybackWindowBar : public QWidget
{
    Q_OBJECT
public:
    struct ButtonSpec
    {
        int tooltip;
        const char *picture;
        int states;
        bool checkable;
        bool visible;
    };

    ~PlaybackWindowBar() override;

    void setParent1(QWidget *w) { m_container = w; }
    void setSyncPlay(bool on) { m_syncPlay = on; }
    bool isSyncPlay() const { return m_syncPlay; }

    SSToolButton *button(int b) const { return b >= 0 && b < m_buttons.size() ? m_buttons[b] : nullptr; }
    // The theme picture the record button shows now.
    QString recordPicture() const { return m_recordPicture; }
    void updateRecordState(bool recording) { setRecordPicture(recording); }

protected:
    // The buttons in strip order, which is also the order into its overflow menu; the strip is
    // made a child of parent until the first window takes it.
    PlaybackWindowBar(QWidget *parent, const ButtonSpec *specs, int count, int recordButton);

    Widget_Video_Controlbar *strip() const { return m_strip; }
    // Makes the strip a child of w, one pixel in from its left, right and bottom edges; a hidden
    // strip stays hidden.
    void placeStrip(QWidget *w);
    // Hides the strip and its overflow menu; false when it was hidden already (or is gone).
    bool hideStrip();
    void showStrip();
    void setRecordPicture(bool recording);
    // The channel's device zooms digitally.
    static bool channelZooms(bvChannelData *ch);

    virtual void onButton(int b) = 0;
    // The strip asks for the buttons' state (its overflow menu is about to open).
    virtual void refreshButtons() = 0;

private:
    QWidget *m_container = nullptr;
    bool m_syncPlay = false;
    // Deleted with the bar, or with the window it sits in when that goes first.
    Widget_Video_Controlbar *m_strip = nullptr;
    QVector<SSToolButton *> m_buttons;
    int m_recordButton = -1;
    QString m_recordPicture;
};

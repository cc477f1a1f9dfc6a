#pragma once
// One window of the view editor screen: it shows the bound channel's name and stream instead
// of video, and is dragged onto another frame ("view-ch") to move or swap bindings.
#include <QFrame>
#include <QPointer>

#include "model/bvChannelData.h"

class QLabel;

// What a "view-ch" drag carries inside this process: the editor screen it started on (a serial
// number, never an address) and the source frame's index there.
struct ViewChDrag
{
    static constexpr const char *kFormat = "view-ch";
    quint64 screen = 0;
    int index = -1;
};

class BvViewFrame : public QFrame
{
    Q_OBJECT
public:
    // screenSerial and index say where the frame stands: a drag names its source by them.
    BvViewFrame(QWidget *parent = nullptr, quint64 screenSerial = 0, int index = -1);

    // Binds the channel (null unbinds) and rewrites the label.
    void setChannel(bvChannelData *channel);
    void updateLabInfo(bvChannelData *channel);
    bvChannelData *channel() const { return m_channel.data(); }
    QLabel *label() const { return m_label; }
    int index() const { return m_index; }
    // Text 1134, or text 563 with the channel's name and its stream's text.
    static QString labelText(const bvChannelData *channel);

signals:
    // A frame of the same screen was dropped here; the screen resolves the index and swaps.
    void frameDropped(int sourceIndex, BvViewFrame *to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The payload when the drag is a "view-ch" of this process from the same screen.
    bool sameScreenDrag(const QMimeData *data, ViewChDrag *out) const;
    // Accepts the event as a move when sameScreenDrag holds, else ignores it.
    bool takeSameScreenDrag(QDropEvent *event, ViewChDrag *out) const;

    QLabel *m_label = nullptr;
    // Tree nodes can go while the editor is open (a device deleted): never a dangling binding.
    QPointer<bvChannelData> m_channel;
    QPoint m_pressPos;
    quint64 m_screenSerial = 0;
    int m_index = -1;
};

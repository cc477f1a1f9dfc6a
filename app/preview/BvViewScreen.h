#pragma once
// The screen of the tour-view editor: frames laid out like a catalogue layout, each standing
// for one window of the view with the channel bound to it. Channels and groups are dropped
// from the editor's tree ("grouptree-drag"), frames dragged onto each other swap bindings, and
// a context menu unbinds and chooses streams.
#include "model/ViewChInfo.h"

#include <QFrame>
#include <QList>
#include <QMap>
#include <QVector>

class BvVideoScreenLayout;
class BvViewFrame;
class BvWidgetAction;
class bvChannelData;
class bvItemData;
class bvPopMenuWidget;
class QGridLayout;

class BvViewScreen : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxFrames = 128;

    explicit BvViewScreen(QWidget *parent = nullptr);

    void setLayout(BvVideoScreenLayout &layout);
    void openGroupRequest(bvItemData *group);
    void openChannel(bvChannelData *channel);
    void openChannels(const QList<bvChannelData *> &channels, int layoutIndex, bool requestLayout);
    // Channel -> window index: binds each channel to the frame with that index.
    void setChInofs(const QMap<bvChannelData *, qint64> &windows);
    // Window index -> channel ID and stream, for the windows of the shown layout.
    void getChInfos(ViewChMap &out) const;
    void setSelectedFrame(BvViewFrame *frame);

    BvViewFrame *selectedFrame() const { return m_selected; }
    const QVector<BvViewFrame *> &frames() const { return m_frames; }
    // How many frames the shown layout places.
    int shownCount() const { return m_shown; }
    bvPopMenuWidget *menu() const { return m_menu; }
    BvWidgetAction *unbindAction() const { return m_unbind; }
    BvWidgetAction *unbindAllAction() const { return m_unbindAll; }
    BvWidgetAction *mainAction() const { return m_main; }
    BvWidgetAction *subAction() const { return m_sub; }
    BvWidgetAction *mobileAction() const { return m_mobile; }

signals:
    void ChangeScreenLayoutRequest(int chCount);

public slots:
    void OnUnbindClick();
    void OnUnbindAllClick();
    void OnMainStreamClick();
    void OnSubStreamClick();
    void OnMobileStreamClick();
    void doSwitchViewFrame(BvViewFrame *from, BvViewFrame *to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    BvViewFrame *newFrame();
    void setSelectedStream(quint64 stream);
    // The first shown frame at a point of the screen, or null.
    BvViewFrame *shownFrameAt(QPoint pos) const;
    static bool mayLiveView(bvChannelData *channel);

    bvPopMenuWidget *m_menu = nullptr;
    BvWidgetAction *m_unbind = nullptr;
    BvWidgetAction *m_unbindAll = nullptr;
    BvWidgetAction *m_main = nullptr;
    BvWidgetAction *m_sub = nullptr;
    BvWidgetAction *m_mobile = nullptr;
    QVector<BvViewFrame *> m_frames;
    BvViewFrame *m_selected = nullptr;
    BvVideoScreenLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_shown = 0;
    quint64 m_serial = 0;
};

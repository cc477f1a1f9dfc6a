#pragma once
// The face-alarm panel at the right edge of the live-view wall: a pin button above the live
// face-alarm list. Pinned, the wall lays it out beside the windows; floating, it lies over the
// wall's right edge. Three seconds after the mouse leaves it, it asks its owner to hide it.
#include <QWidget>

class PreViewFaceList;
class QTimer;
class QToolButton;
class FaceOperateObj;

class BvFaceAlarmReport : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 3000;
    static constexpr int kPanelWidth = 266;
    static constexpr int kListWidth = 262;

    // feed: the face-alarm feed the list shows (the shared one when null).
    explicit BvFaceAlarmReport(QWidget *parent = nullptr, FaceOperateObj *feed = nullptr);

    bool isPinned() const { return m_bFixed; }
    PreViewFaceList *listWidget() const { return m_pList; }
    QToolButton *pinButton() const { return m_pbtnFix; }
    QTimer *hideTimer() const { return m_pHideTimer; }
    void setSolideWidget();

public slots:
    void SetSolidOrDynamic();

signals:
    void Adjustlayout(int Status);
    void HideFaceReport();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPinIcon(bool pinned);

    QTimer *m_pHideTimer = nullptr;
    QToolButton *m_pbtnFix = nullptr;
    PreViewFaceList *m_pList = nullptr;
    bool m_bFixed = false;
};

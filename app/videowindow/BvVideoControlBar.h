#pragma once
// The small bar over a one-camera window: snapshot, record and magnifier, each by the user's
// right for the channel (text 183 without it).
#include "widgets/buttons/SSToolButton.h"

#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>

class PreviewVideo;
class QToolButton;

class BvVideoControlBar : public QFrame
{
    Q_OBJECT
public:
    BvVideoControlBar(PreviewVideo *video, QWidget *parent);

    void setVideo(PreviewVideo *video);
    void updateButtonStatus();
    QToolButton *captureButton() const { return m_capture; }
    QToolButton *recordButton() const { return m_record; }
    QToolButton *zoomButton() const { return m_zoom; }
    static std::function<void(int textId)> &toastSeam();

public slots:
    void doStartCapture();
    void doStartOrStopRecord();
    void doOpenOrCloseSound();
    void doSwitchMagnifierMode();

private:
    QPointer<PreviewVideo> m_video;
    SSToolButton *m_capture = nullptr;
    SSToolButton *m_record = nullptr;
    SSToolButton *m_zoom = nullptr;
    QString m_recordPicture;  // the strip the record button shows now
};

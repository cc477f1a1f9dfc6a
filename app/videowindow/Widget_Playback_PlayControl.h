#pragma once
// The play-speed popup of the playback pages: one row of nine buttons from 1/16 to 16 times the
// normal speed. A click reports the speed code (1..9, 5 normal) with updatePlaySpeed; the page
// marks the current code with SetCurPlaySpeed, which emits nothing. Closing it only hides it.
// GUI thread only.
#include <QFrame>

class QButtonGroup;
class SSToolButton;

class Widget_Playback_PlayControl : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Playback_PlayControl(QWidget *parent = nullptr);

    void SetCurPlaySpeed(uchar code);
    // The code of the checked button.
    uchar currentSpeed() const;
    SSToolButton *button(uchar code) const;

signals:
    void updatePlaySpeed(uchar code);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onBtnClicked();

private:
    QButtonGroup *m_group = nullptr;
    SSToolButton *m_buttons[9] = {};
};

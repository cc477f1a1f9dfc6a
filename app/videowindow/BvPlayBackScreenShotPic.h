#pragma once
// The preview of a playback window's rectangle snapshot: the picture over Save and Exit. Save
// ends the dialog with 0, Exit with -1; the window saves the picture only on 0.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;
class QPushButton;

class BvPlayBackScreenShotPic : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit BvPlayBackScreenShotPic(QWidget *parent = nullptr);

    // Shows the picture stretched over the picture label, fast.
    void showshotPic(const QPixmap &picture);

    QLabel *pictureLabel() const { return m_pshotimage; }
    QPushButton *saveButton() const { return m_btnSave; }
    QPushButton *exitButton() const { return m_btnExit; }

private:
    QLabel *m_pshotimage = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnExit = nullptr;
};

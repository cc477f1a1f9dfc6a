#pragma once
// Where a face picture comes from: a local picture file or a picture stored on a device. Each
// button records its choice and ends the frame with 1; a frame closed otherwise leaves -1.
#include "widgets/dialogs/Widget_DialogBase.h"

class QPushButton;

class AddOptionDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit AddOptionDialog(QWidget *parent = nullptr);

    enum Option { None = -1, LocalFile = 0, DeviceCapture = 1 };
    int m_nOption = None;

    QPushButton *localButton() const { return m_pBtnLocal; }
    QPushButton *captureButton() const { return m_pBtnCaptrue; }

    // Runs the chooser in its frame (titled "Add Picture") and returns the choice.
    static int choose();

private:
    QPushButton *m_pBtnLocal = nullptr;
    QPushButton *m_pBtnCaptrue = nullptr;
};

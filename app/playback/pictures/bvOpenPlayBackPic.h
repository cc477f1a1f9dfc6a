#pragma once
// A stored picture at its own size, in a dialog frame.
#include "widgets/dialogs/Widget_DialogBase.h"

class QLabel;

class bvOpenPlayBackPic : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvOpenPlayBackPic(QWidget *parent = nullptr);
    void showPic(const QByteArray &picture);
    QLabel *imageLabel() const { return m_labImage; }

private:
    QLabel *m_labImage = nullptr;
};

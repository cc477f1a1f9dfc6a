#include "faceui/FaceWait.h"

#include "widgets/dialogs/WaitingDialog.h"

FaceWait::FaceWait(int guardMs, QObject *parent) : QObject(parent)
{
    m_guard.setSingleShot(true);
    m_guard.setInterval(guardMs);
    connect(&m_guard, &QTimer::timeout, this, &FaceWait::close);
}

FaceWait::~FaceWait() { close(); }

void FaceWait::open()
{
    if (m_dialog)
        return;
    m_dialog = WaitingDialog::showModeless([this] { close(); });
    m_guard.start();
}

void FaceWait::close()
{
    m_guard.stop();
    if (!m_dialog)
        return;
    QWidget *w = m_dialog;
    m_dialog = nullptr;
    WaitingDialog::end(w);
}

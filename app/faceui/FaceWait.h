#pragma once
#include <QObject>
#include <QTimer>

class QWidget;

// The waiting state of a page: an application-modal indicator shown without a nested loop,
// closed by the reply, a failure or its guard timer; never two at a time.
class FaceWait : public QObject
{
    Q_OBJECT
public:
    explicit FaceWait(int guardMs, QObject *parent = nullptr);
    ~FaceWait() override;
    void open();
    void close();
    bool isOpen() const { return m_dialog != nullptr; }

private:
    QWidget *m_dialog = nullptr;
    QTimer m_guard;
};

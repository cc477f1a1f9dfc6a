#pragma once
// The painted front panel of one PoE switch: the model's outline and one picture per port whose
// state the alarm event model knows, green up, red alarm, grey not connected at first sight.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "devices/DeviceIteminfo.h"
struct SwitchPortState;

class bvSwitchDevSimulation : public QWidget
{
    Q_OBJECT
public:
    explicit bvSwitchDevSimulation(QWidget *parent = nullptr);

    void setCurSwitch(int kind) { m_kind = kind; }
    int curSwitch() const { return m_kind; }
    void setCurStatus(QList<int> status);
    const QList<int> &curStatus() const { return m_status; }
    void setCurDev(DeviceIteminfo *device) { m_device = device; }
    static QImage setCurNetStatus(int status);

    // What one paint draws, in order: the picture name and its box. Empty when blank.
    struct Piece
    {
        QString picture;
        QRect box;
    };
    static QList<Piece> layout(int kind, const QMap<int, SwitchPortState> &ports);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_kind = 1;
    QList<int> m_status;
    QPointer<DeviceIteminfo> m_device;
};

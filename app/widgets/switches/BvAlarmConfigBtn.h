#pragma once
// A self-drawn slide switch: a coloured rounded track and a white knob that slides in
// 100 ms; the on colour follows the edition.
#include <QFrame>
#include <QRect>

class QLabel;
class QPropertyAnimation;

class BvAlarmConfigBtn : public QFrame
{
    Q_OBJECT
public:
    explicit BvAlarmConfigBtn(QWidget *parent = nullptr);

    bool getBtnStatus() const { return m_status; }
    void setBtnStatus(bool status);
    void setEnable(bool enable);

    QLabel *knob() const { return m_knob; }
    QPropertyAnimation *animation() const { return m_animation; }
    QString trackStyle() const { return styleSheet(); }

    static QRect knobRect(bool on) { return on ? QRect(29, 2, 16, 16) : QRect(2, 2, 16, 16); }
    // Track declarations by edition (appended to the base).
    static QString onColourForStatus();
    static QString enabledOnColour();
    static QString disabledOnColour();
    static QString disabledOffColour();

signals:
    void statusChange(bool newstatus);

public slots:
    void changeStatus();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_status = false;
    QString m_trackBase;
    QPropertyAnimation *m_animation = nullptr;
    QLabel *m_knob = nullptr;
};

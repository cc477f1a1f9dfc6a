#pragma once
// A flat picture button drawn from a horizontal strip of three equal slices (normal, hover,
// pressed); a small state machine cross-fades between them on enter, leave, press, release.
#include <QPushButton>
#include <QSize>
#include <QString>

class BvPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(qreal o1 READ o1 WRITE setO1)
    Q_PROPERTY(qreal o2 READ o2 WRITE setO2)
    Q_PROPERTY(qreal o3 READ o3 WRITE setO3)
public:
    explicit BvPushButton(QWidget *parent = nullptr);
    BvPushButton(const QString &picture, const QSize &size, QWidget *parent = nullptr);

    void setResName(const QString &picture, const QSize &size, const QString &toolTip);
    void setResName(const QString &picture, int slices);

    qreal o1() const { return m_o1; }
    qreal o2() const { return m_o2; }
    qreal o3() const { return m_o3; }
    // Every state change repaints at once, so the slice shown follows the mouse.
    void setO1(qreal v) { m_o1 = v; update(); }
    void setO2(qreal v) { m_o2 = v; update(); }
    void setO3(qreal v) { m_o3 = v; update(); }
    QSize sliceSize() const { return m_slice; }
    QString picture() const { return m_picture; }

public slots:
    void onAnimationChanged(const QVariant &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void CreateStateMachine();
    void markAsStrip();

    qreal m_o1 = 1;
    qreal m_o2 = 0;
    qreal m_o3 = 0;
    QString m_picture;
    QSize m_slice{-1, -1};
};

#pragma once
// A card that shows its front or its back widget and turns about its vertical axis between them.
// It paints a picture of the side under the rotation; the side widgets stay where they are.
#include <QMap>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

class bvTransformWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double tranformY READ tranformY WRITE setTranformY NOTIFY tranformYChanged)
public:
    static constexpr int kTurnMs = 2000;

    explicit bvTransformWidget(QWidget *parent = nullptr);

    void setFront(QWidget *w);
    void setBack(QWidget *w);
    QWidget *front() const { return m_sides.value(QStringLiteral("front")); }
    QWidget *back() const { return m_sides.value(QStringLiteral("back")); }
    // The side an angle shows: the back strictly between 90 and 180 and between 270 and 360.
    static bool showsBack(double angle);
    QWidget *currentSide() const { return showsBack(m_angle) ? back() : front(); }

    void start();
    void setTranformY(double angle);
    double tranformY() const { return m_angle; }
    QPropertyAnimation *animation() const { return m_animation; }

signals:
    void tranformYChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angle = 0;
    QPropertyAnimation *m_animation = nullptr;
    QMap<QString, QPointer<QWidget>> m_sides;
};

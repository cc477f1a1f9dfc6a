#pragma once
// The direction disc of the PTZ panel: a 144 x 144 picture of eight arrows around a centre
// button. A press or release is hit-tested into one of nine areas (codes 1 to 9), the pressed
// picture is shown, and the area is reported as a start or stop. GUI thread only.
#include <QStringList>
#include <QWidget>

class PTZPushButton : public QWidget
{
    Q_OBJECT
public:
    explicit PTZPushButton(QWidget *parent = nullptr);

    void setBorderImage(const QString &path, const int &cell);
    void discPTZCtrl(QPoint pos, bool press);

    // The area (1 to 9) of a point of a w x h disc; 0 outside every area.
    static int hitArea(QPointF pos, int w, int h);
    static QString areaName(int area);
    // Start flag the centre sends next, shared by all discs.
    static bool centreToggle() { return s_centreToggle; }
    static void setCentreToggle(bool value) { s_centreToggle = value; }
    // The sprite cell shown now (0 the normal picture).
    int shownCell() const { return m_shownCell; }
    const QStringList &slices() const { return m_slices; }

signals:
    void posPtzCurise(int code, bool start, QString name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCell(int cell);
    void emitArea(int area, bool start);

    QString m_imagePath;
    QStringList m_slices;
    QString m_styleTemplate;
    int m_shownCell = 0;
    // The area the last press started; its stop goes out at the release wherever it falls.
    int m_pressedArea = 0;
    static bool s_centreToggle;
};

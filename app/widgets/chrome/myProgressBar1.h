#pragma once
// The CPU gauge's bar: an edition-coloured track, a yellow fill and ten tick lines.
#include <QFrame>

class myProgressBar1 : public QFrame
{
    Q_OBJECT
public:
    explicit myProgressBar1(QWidget *parent = nullptr);

    void setRange(double minimum, double maximum);
    void setValue(double value);
    void initVariables();
    double value() const { return m_value; }
    QSize sizeHint() const override { return QSize(70, 8); }

    static QColor trackColour();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_min = 0;
    double m_max = 100;
    double m_value = 0;
};

#pragma once
// The step indicator of the super-user registration: two icons joined by dotted tracks, with a
// caption under each half; step 0 the password, step 1 the security questions.
#include <QColor>
#include <QWidget>

class Widget_Register_Wizard : public QWidget
{
    Q_OBJECT
public:
    struct Palette
    {
        QColor background, track, caption, pendingCaption;
    };

    explicit Widget_Register_Wizard(QWidget *parent = nullptr);

    void setStep(int step);
    int step() const { return m_step; }

    // Points of the three tracks at a width (the point buffer holds at most 100 per track).
    static int trackPoints(int width, int track);
    static Palette paletteForEdition();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step = -1;
};

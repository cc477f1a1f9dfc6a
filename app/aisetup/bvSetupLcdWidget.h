#pragma once
// The line crossing rule page: up to four rules per channel, each with its own switch, crossing
// direction and line. The lines are drawn over the live picture with their side marks "A" and
// "B" and direction arrows; the rule chosen in the rule number box is the one a new line is drawn
// for.
#include "aisetup/BvFourRulePage.h"

class bvSetupLcdWidget : public BvFourRulePage
{
    Q_OBJECT
public:
    explicit bvSetupLcdWidget(QWidget *parent = nullptr);

    void deleteLine(int n) { deleteRule(n); }
    bool isLineDone(int n) const { return m_bDone[std::size_t(n - 1)]; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

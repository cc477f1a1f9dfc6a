#pragma once
// The perimeter intrusion rule page: up to four rules per channel, each with its own switch,
// direction and a four-corner zone drawn corner by corner over the live picture. Every side of a
// zone carries its "A"/"B" marks and the arrows of the rule's direction; a zone is selected by its
// numbered tick box and then dragged by a corner or as a whole.
#include "aisetup/BvFourRulePage.h"

class bvSetupPidWidget : public BvFourRulePage
{
    Q_OBJECT
public:
    explicit bvSetupPidWidget(QWidget *parent = nullptr);

    void deleteRect(int n) { deleteRule(n); }
    bool isZoneDone(int n) const { return m_bDone[std::size_t(n - 1)]; }
    int pointCount() const { return m_nPointCount; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QJsonObject sentRule(const QJsonObject &rule) const override;

private:
    int selectedRule() const;
    int m_nPointCount = 0;
};

#pragma once
// A rule page whose rule is one closed area ("rule_info" -> "rule_rect", corners "x1".."y<n>")
// placed click by click over the live picture: the next corner follows the mouse until clicked,
// a complete area carries a tick box that selects it, and a selected area is dragged by a corner
// or as a whole. The corners live only in the shown channel's value entry, in device units.
#include "aisetup/BvRulePage.h"

#include <QRect>

class BvAreaPage : public BvRulePage
{
    Q_OBJECT
public:
    bool isSelected() const { return m_bSelected; }
    bool isAreaDone() const { return m_bAreaDone; }
    QRect selectBox() const { return m_selectBox; }
    int editMode() const { return m_nEditMode; }

protected:
    BvAreaPage(int corners, QWidget *parent);

    // False while the page shows no area (a full-screen detection range): nothing is drawn or edited.
    virtual bool areaShown() const { return true; }

    // Draws the area over the picture begun by beginPicture: outline, tick box, its label and
    // the warning of an area the device will not take.
    void paintArea(QPainter &p);
    // Clears the shown channel's area (a channel without values gets none) and the edit state.
    void deleteArea();
    // The selection and tick box forgotten, as when a channel is shown again.
    void resetSelection();
    // An area being placed, or a corner being dragged, ends: the next click starts afresh. Called
    // when a channel is shown, so that the mouse over it does not go on with another channel's
    // corners and overwrite the shown channel's own area.
    void endEdit();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

    QJsonObject shownArea() const;
    void storeArea(const QJsonObject &area);

    const int m_corners;
    bool m_bDrawing = false;
    int m_nPointCount = 0;
    // -1 idle, 0 placing, 1..n dragging that corner, n + 1 moving the whole area.
    int m_nEditMode = -1;
    QPoint m_pressPoint;
    QPoint m_curPoint;
    QPoint m_lastPoint;
    bool m_bSelected = false;
    bool m_bAreaDone = false;
    QRect m_selectBox;
};

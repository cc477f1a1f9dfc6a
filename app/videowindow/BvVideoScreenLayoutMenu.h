#pragma once
// The pop-up that chooses a wall's split-screen layout: one button per standard layout, Edit
// for the custom layout editor, and a button per named custom layout. It never changes a wall:
// it emits the catalogue index of the choice and the owning page switches its wall.
#include <QFrame>
#include <QMap>

class QGridLayout;
class QToolButton;

class BvVideoScreenLayoutMenu : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kStandardButtons = 19;
    static constexpr int kCustomButtons = 5;

    explicit BvVideoScreenLayoutMenu(QWidget *parent = nullptr);
    ~BvVideoScreenLayoutMenu() override;

    void Init();
    // Hides the standard layouts of more than `max` windows (never shows one again) and fixes
    // the menu's size from what this call hid.
    void setLayoutNums(int max);
    void ShowCustomLayout();
    void SetCustomBtnHide();

    // Button i of the standard row order (0 to 18), Edit, custom button k (0 to 4).
    QToolButton *standardButton(int i) const { return m_standard[i]; }
    QToolButton *editButton() const { return m_pBtnEdit; }
    QToolButton *customButton(int k) const { return m_custom[k]; }

signals:
    void currentIndexChanged(int index);
    void CustomLayRes(int index);

public slots:
    void layout1Response();
    void layout4Response();
    void layout6Response();
    void layout8Response();
    void layout9Response();
    void layout10Response();
    void layout101Response();
    void layout13Response();
    void layout131Response();
    void layout14Response();
    void layout16Response();
    void layout17Response();
    void layout19Response();
    void layout22Response();
    void layout25Response();
    void layout32Response();
    void layout48Response();
    void layout64Response();
    void layout128Response();
    void CustomEdit();
    void Custom1Layout();
    void Custom2Layout();
    void Custom3Layout();
    void Custom4Layout();
    void Custom5Layout();
    void CustombtnResponse(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QToolButton *m_standard[kStandardButtons] = {};
    QToolButton *m_pBtnEdit = nullptr;
    QToolButton *m_custom[kCustomButtons] = {};
    // Window count of each standard button's layout.
    QMap<QToolButton *, int> m_windowCounts;
};

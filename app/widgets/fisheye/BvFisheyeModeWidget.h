#pragma once
// The fish-eye mode picker: the camera's mount (ceiling, wall, desktop, tilt), then one display
// combination of that mount. Every click on a combination emits setFisheyeModeReq with its value
// (0..40); switching the mount emits the combination last chosen on that mount's page. It
// dewarps nothing and talks to no device: its user hands the value to its video window.
// GUI thread only.
#include <QList>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class SSRadioButton;
class SSToolButton;

enum bvFISHEYE_COMB_TYPE_E : int {
    FISH_CEILING_EYE = 0,
    FISH_WALL_EYE = 25,
    FISH_DESKTOP_EYE = 13,
    FISH_TILT_EYE = 33,
    FISH_NONE = 41,
};
typedef bvFISHEYE_COMB_TYPE_E FISHEYE_COMB_TYPE_E;

class BvFisheyeModeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvFisheyeModeWidget(QWidget *parent = nullptr);
    ~BvFisheyeModeWidget() override;

    // Back to the ceiling mount and the whole circle on every page, emitting nothing.
    void restoreFishMode();
    // The same, then the ceiling's circle (0) is emitted once.
    void resetFishBtn();
    QStackedWidget *stack() const { return m_stack; }
    // The value a page's button sends (page in the order ceiling, wall, desktop, tilt).
    static int valueOf(int page, int button);

    // In the order ceiling, wall, desktop, tilt; each page's buttons in their order.
    QList<SSRadioButton *> m_listMountBtn;
    QList<SSToolButton *> m_listCeilBtn, m_listWallBtn, m_listDesktopBtn, m_listTiltBtn;

signals:
    void setFisheyeModeReq(FISHEYE_COMB_TYPE_E mode);

private:
    QList<SSToolButton *> &pageList(int page);
    void onMount(int page);

    QStackedWidget *m_stack = nullptr;
    QButtonGroup *m_mountGroup = nullptr;
};

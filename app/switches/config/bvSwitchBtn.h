#pragma once
// The text tab of the switch settings dialog: one label, its look driven by the style sheet
// through the dynamic properties "hover", "selected" and "pressed".
#include <QFrame>

class QLabel;

class bvSwitchBtn : public QFrame
{
    Q_OBJECT
public:
    explicit bvSwitchBtn(QWidget *parent = nullptr);
    ~bvSwitchBtn() override;

    void setSelectedEx(bool selected, bool force);
    void setName(const QString &name);
    void setNameDirection(Qt::Alignment alignment);
    void setWordWrap(bool wrap);
    void hoverColorChange(bool on) { m_hoverColour = on; }
    bool isSelected() const { return m_selected; }
    QLabel *nameLabel() const { return m_pLabName; }

public slots:
    void updateBtnName(int total);

signals:
    void btnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_pLabName = nullptr;
    QString m_name;
    bool m_selected = false;
    bool m_hoverColour = false;
    bool m_clickPending = false;
};

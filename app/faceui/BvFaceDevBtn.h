#pragma once
// A tab-like button of a tab row: a name (a device's, or a page's) and an optional close mark.
// The owner decides which one is selected; the look comes from the style sheet through the
// "hover", "selected" and "pressed" properties, the label colour from the edition.
#include <QFrame>

class QLabel;
class SSToolButton;

class BvFaceDevBtn : public QFrame
{
    Q_OBJECT
public:
    explicit BvFaceDevBtn(QWidget *parent = nullptr);
    BvFaceDevBtn(const QString &name, QWidget *parent);

    void setName(const QString &name);
    QString name() const { return m_name; }
    QString text() const;
    void setNameDirection(Qt::Alignment alignment);
    // Long names (some languages) wrap instead of being cut.
    void setWordWrap(bool on);
    // force: apply the style even when the state does not change.
    void setSelectedEx(bool selected, bool force);
    bool isSelected() const { return m_selected; }
    void hideClose();
    void setCloseVisible(bool visible);
    // On: entering and leaving change the label colour instead of the "hover" property.
    void hoverColorChange(bool on) { m_hoverColour = on; }
    SSToolButton *closeButton() const { return m_pBtnClose; }

public slots:
    // The name followed by the count: "name[12]".
    void updateBtnName(int total);

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum LabelState { Selected, NotSelected, HoverEntered, HoverLeft };
    static QString labelStyle(LabelState state);
    void restyle();

    QLabel *m_pLabName = nullptr;
    SSToolButton *m_pBtnClose = nullptr;
    bool m_armed = false;
    bool m_selected = false;
    bool m_hoverColour = false;
    QString m_name;
};

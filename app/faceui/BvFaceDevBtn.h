#pragma once
// A device tab of a face page: the device's name and, once a search answered, its result
// count ("%1[%2]"); a close button. Selection is a style property.
#include <QFrame>

class QLabel;
class QToolButton;

class BvFaceDevBtn : public QFrame
{
    Q_OBJECT
public:
    explicit BvFaceDevBtn(const QString &name, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString text() const;
    void updateBtnName(int count);
    void setSelectedEx(bool selected, bool notify);
    bool isSelected() const { return m_selected; }
    // Buttons that only choose a page have no close mark.
    void setCloseVisible(bool visible);
    // Long names (some languages) wrap instead of being cut.
    void setWordWrap(bool on);

signals:
    void btnClicked();
    void closeTabReq();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_name;
    bool m_selected = false;
    QLabel *m_label = nullptr;
    QToolButton *m_close = nullptr;
};

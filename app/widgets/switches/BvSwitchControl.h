#pragma once
// An on/off switch drawn from two pictures; any mouse press toggles it.
#include <QWidget>

class BvSwitchControl : public QWidget
{
    Q_OBJECT
public:
    explicit BvSwitchControl(QWidget *parent = nullptr);

    void setImage(const QString &off, const QString &on);
    void setChecked(bool checked, bool emitSignal);
    bool isChecked() const { return m_checked; }

signals:
    void checkedChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_checked = false;
    QString m_offPath;
    QString m_onPath;
};

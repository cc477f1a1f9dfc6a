#pragma once
// A picture-and-name button of the switch settings with three looks: 0 normal, 1 hovered,
// 2 on (its status set). A left press emits clicked().
#include <QWidget>

class QLabel;

class bvRemoteSwitchSettingButton : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteSwitchSettingButton(QWidget *parent = nullptr);
    ~bvRemoteSwitchSettingButton() override;

    // 0 normal, 1 and 2 highlighted; any other value changes nothing.
    void setPicStyle(int style);
    // The name and the theme picture of that name.
    void setInit(const QString &picture, const QString &text);
    void setStatus(bool on);
    bool status() const { return m_status; }
    QLabel *pictureLabel() const { return m_pLabPic; }
    QLabel *nameLabel() const { return m_pLabName; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_status = false;
    QLabel *m_pLabPic = nullptr;
    QLabel *m_pLabName = nullptr;
};

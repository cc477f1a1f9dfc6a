#pragma once
// Asks for the user name and password with which found devices are added. With a found device
// set, the credentials go straight into it; otherwise the pair goes back to the caller.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QPair>

class BvEquipment;
class QLineEdit;
class QPushButton;

// The pair a found-device dialog hands back (the receiver frees it).
class DeviceManageTextPair : public QObject
{
    Q_OBJECT
public:
    DeviceManageTextPair(const QString &a, const QString &b) : first(a), second(b) {}
    QString first;
    QString second;
};

class Widget_Device_Online_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_Add(QWidget *parent = nullptr);

    void LoginDevice(BvEquipment *found) { m_found = found; }
    QLineEdit *userEdit() const { return lineEdit_user; }
    QLineEdit *passwordEdit() const { return lineEdit_passwd; }
    QPushButton *addButton() const { return m_pBtnAdd; }

public slots:
    void onAdd();

private:
    BvEquipment *m_found = nullptr;
    QLineEdit *lineEdit_user = nullptr;
    QLineEdit *lineEdit_passwd = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
};

class Widget_Device_Online_NetFilter : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Online_NetFilter(QWidget *parent = nullptr);

    QLineEdit *startEdit() const { return lineEdit_start; }
    QLineEdit *endEdit() const { return lineEdit_end; }
    QPushButton *searchButton() const { return m_pBtnSearch; }

public slots:
    void onSearch();

private:
    QLineEdit *lineEdit_start = nullptr;
    QLineEdit *lineEdit_end = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
};

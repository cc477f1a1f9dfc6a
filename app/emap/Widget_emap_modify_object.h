#pragma once
// The properties of one map object: its name, the colour of its name and of the box behind it,
// and a hot spot's picture. Every change is previewed through the four signals; the map editor
// stores or reverts them after the dialog. Ends with 0 (confirm) or -1 (cancel).
#include "widgets/dialogs/Widget_DialogBase.h"

class BvEmapObject;
class BvXPComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class bvBaseLineEdit;

class Widget_emap_modify_object : public Widget_DialogBase
{
    Q_OBJECT
public:
    Widget_emap_modify_object(BvEmapObject *object, QWidget *parent = nullptr);

    QString getObjectName() const;
    QString getColorName() const;
    QString getBackGroundName() const;

    bvBaseLineEdit *nameEdit() const { return m_name; }
    BvXPComboBox *textColorBox() const { return m_color; }
    BvXPComboBox *backgroundBox() const { return m_background; }
    BvXPComboBox *pictureBox() const { return m_picture; }
    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void textColorChange(const QString &text);
    void backGroundColorChange(const QString &text);
    void objectNameChange(const QString &text);
    void picTypeChange(int type);

public slots:
    void yes();
    void cancel();

private:
    bvBaseLineEdit *m_name = nullptr;
    BvXPComboBox *m_color = nullptr;
    BvXPComboBox *m_background = nullptr;
    BvXPComboBox *m_picture = nullptr;
    QLabel *m_picLabel = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
};

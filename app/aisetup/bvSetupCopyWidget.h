#pragma once
// The check lists of the AI pages' copies: bvSetupCopyWidget picks a source channel, week days
// and target channels for a schedule copy (the targets only while a day is ticked, never the
// source); bvAlarmCopyWidget picks a source and targets in one row. Each ends with copyRequest
// on Save; the opener copies.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QStringList>

class BvXPComboBox;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

class bvSetupCopyWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvSetupCopyWidget(QWidget *parent = nullptr);

    void setDayItems(const QStringList &days);
    void setChannelItems(const QStringList &items, const QString &current, const QString &labelText);
    void DayChecked();

    BvXPComboBox *sourceBox() const { return m_Combchannel; }
    QCheckBox *dayAll() const { return m_BoxDayAll; }
    QCheckBox *channelAll() const { return m_BoxChannelAll; }
    QList<QCheckBox *> dayBoxes() const { return m_days; }
    QList<QCheckBox *> channelBoxes() const { return m_channels; }
    QPushButton *saveButton() const { return m_BtnSave; }

signals:
    void copyRequest(const QString &fromItem, const QStringList &toItems, const QStringList &checkedDays);

public slots:
    void curItemChange(const QString &curItem);

private:
    void dayToggled(int state);
    void channelToggled(int state);

    int m_nDayChecked = 1;
    int m_nChannelChecked = 1;
    int m_nDayUnchecked = 0;
    QLabel *m_Labchannel = nullptr;
    BvXPComboBox *m_Combchannel = nullptr;
    QCheckBox *m_BoxDayAll = nullptr, *m_BoxChannelAll = nullptr;
    QHBoxLayout *m_BoxDayLayout = nullptr;
    QGridLayout *m_BoxChannelLayout = nullptr;
    QPushButton *m_BtnSave = nullptr, *m_BtnCancel = nullptr;
    QList<QCheckBox *> m_days;  // in the order they stand in the row
    QList<QCheckBox *> m_channels;
};

class bvAlarmCopyWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvAlarmCopyWidget(QWidget *parent = nullptr);

    void setItems(const QStringList &items, const QString &current, const QString &labelText);
    BvXPComboBox *sourceBox() const { return m_pComChannel; }
    QCheckBox *allBox() const { return m_pCBoxAll; }
    QList<QCheckBox *> itemBoxes() const { return m_items; }
    QPushButton *saveButton() const { return m_pBtnSave; }

signals:
    void copyRequest(const QString &fromItem, const QStringList &toItems);

public slots:
    void curItemChange(const QString &curItem);

private:
    int m_nItemChecked = 1;
    QLabel *m_plaChannel = nullptr;
    BvXPComboBox *m_pComChannel = nullptr;
    QCheckBox *m_pCBoxAll = nullptr;
    QHBoxLayout *m_pCBoxLayout = nullptr;
    QPushButton *m_pBtnSave = nullptr, *m_pBtnCancel = nullptr;
    QList<QCheckBox *> m_items;
};

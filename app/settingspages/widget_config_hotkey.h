#pragma once
// The hot-key tab of the system settings: the actions and their keys, edited by pressing the
// new key, stored by the dialog's Save unless two actions share a key.
#include <QWidget>

class HotkeyItemDelegate;
class HotkeyItemModel;
class QTableView;

class widget_config_hotkey : public QWidget
{
    Q_OBJECT
public:
    explicit widget_config_hotkey(QWidget *parent = nullptr);

    // Shows the default keys; nothing is stored until the dialog saves.
    void setDefault();
    // Stores the keys; false (with a toast naming the shared keys) when two actions share one.
    bool SaveCurHotConfig();

    HotkeyItemModel *model() const { return m_model; }
    QTableView *tableView() const { return m_view; }

private:
    void setupUi();
    void init();

    QTableView *m_view = nullptr;
    HotkeyItemModel *m_model = nullptr;
    HotkeyItemDelegate *m_delegate = nullptr;
};

#pragma once
// The system settings page (page 11): the general, file and hot-key tabs under a Default and a
// Save button. The tabs only show values; Save reads them back and stores everything in one
// pass, Default restores the defaults on screen.
#include <QFrame>

class QLabel;
class QPushButton;
class QTabWidget;
class Widget_Config_File;
class Widget_Config_General;
class widget_config_hotkey;

class Widget_Config : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Config(QWidget *parent = nullptr);

    Widget_Config_General *generalPage() const { return m_general; }
    Widget_Config_File *filePage() const { return m_file; }
    widget_config_hotkey *hotkeyPage() const { return m_hotkey; }
    QTabWidget *tabWidget() const { return m_tabs; }

    // Registers or removes the program's automatic start, following the general tab's switch.
    void SetAutostart();
    // The automatic-start entry of this user: an XDG autostart desktop file.
    static QString autostartFile();
    // Writes (on) or removes (off) the entry for the executable; false when that failed.
    static bool writeAutostart(bool on, const QString &executable);

public slots:
    void SaveSet();
    void DefaultSet();

signals:
    void recordFilePathSwitchReq();
    void triggerTimer();

private:
    void setupUi();
    void Init();
    void CreateConnect();
    void InitText();
    void saveAccountPart(QString &code);
    void saveFilePart();

    QTabWidget *m_tabs = nullptr;
    QLabel *configlabel = nullptr;
    QLabel *configlabel_2 = nullptr;
    QPushButton *configdefaultButton = nullptr;
    QPushButton *configsaveButton = nullptr;
    Widget_Config_General *m_general = nullptr;
    Widget_Config_File *m_file = nullptr;
    widget_config_hotkey *m_hotkey = nullptr;
};

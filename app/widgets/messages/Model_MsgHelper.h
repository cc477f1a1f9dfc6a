#pragma once
// The process-wide user-message helper: `Msg() << text` shows a toast for 3000 ms in the
// bottom-right corner; variants show saved-file links, information toasts, notices and a
// separate alarm-point toast. GUI thread only.
//
// The service locator builds the one helper at start-up and installs it with
// Model_MsgHelper::setInstance(); until then Msg() makes one on first use.
#include <QObject>
#include <QPointer>

#include "widgets/messages/Widget_Popup.h"
class QWidget;

class Model_MsgHelper : public QObject
{
    Q_OBJECT
public:
    explicit Model_MsgHelper(QObject *parent = nullptr);
    ~Model_MsgHelper() override;

    static Model_MsgHelper *instance();
    static void setInstance(Model_MsgHelper *helper);

    void Popup(const QString &text, int kind, bool success, bool flag, int durationMs,
               bool useFailureText);
    Model_MsgHelper &operator<<(const QString &text);
    void setMsg(const QString &text, int success, bool useFailureText);
    void Popinfo(const QString &text, int kind);
    void NoticeInfo(const QString &title, const QString &text, int promptKind, int flag);
    void PopAlarmPoint(const QString &text, int kind, bool success, bool flag, int durationMs,
                       bool useFailureText);
    void WriteLine(const QString &text);
    // The main window (not owned); kept for callers.
    void setWinMain(QWidget *window) { m_mainWindow = window; }
    QWidget *winMain() const { return m_mainWindow; }

    Widget_Popup *toastPopup() const { return m_popup; }
    Widget_Popup *alarmPointPopup() const { return m_alarmPopup; }
    int alarmPointCount() const { return m_alarmPointCount; }

    static QString titleForKind(int kind, bool alarmPoint = false);

public slots:
    void supportFaceAlarmResp();

signals:
    void writeLineRequest(QString text);
    void showFaceAlarm();

private:
    Widget_Popup *ensurePopup();
    void dropPopup();

    QPointer<Widget_Popup> m_popup;
    QPointer<QWidget> m_mainWindow;
    QPointer<Widget_Popup> m_alarmPopup;
    int m_alarmPointCount = 0;
};

// The shared message helper.
Model_MsgHelper &Msg();

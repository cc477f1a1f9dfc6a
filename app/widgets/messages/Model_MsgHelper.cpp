/*
 * Turns message calls into toast windows, holding one reusable popup for messages and notices and
 * a second one for alarm points. Each path prepares its popup, gives it title, look and text, and
 * shows it once the text has been accepted; refused text deletes the popup, so the next message
 * starts with a new one.
 */
#include "widgets/messages/Model_MsgHelper.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Widget_Popup.h"

namespace {

Model_MsgHelper *g_installedHelper = nullptr;

}  // namespace

Model_MsgHelper &Msg()
{
    return *Model_MsgHelper::instance();
}

Model_MsgHelper::Model_MsgHelper(QObject *parent) : QObject(parent) {}

Model_MsgHelper::~Model_MsgHelper()
{
    // Cleared just when it points here, so destroying a replaced helper leaves the current one
    // installed.
    if (g_installedHelper == this)
        g_installedHelper = nullptr;
    // The popups have no parent widget, so nothing in Qt's object tree deletes them; a popup
    // already gone reads as null here.
    delete m_popup.data();
    delete m_alarmPopup.data();
}

Model_MsgHelper *Model_MsgHelper::instance()
{
    if (!g_installedHelper) {
        // No locator yet (tests, early start-up): one helper for the rest of the process.
        g_installedHelper = new Model_MsgHelper();
    }
    return g_installedHelper;
}

void Model_MsgHelper::setInstance(Model_MsgHelper *helper)
{
    // Takes no ownership. After a null pointer the next instance() call creates a helper.
    g_installedHelper = helper;
}

QString Model_MsgHelper::titleForKind(int kind, bool alarmPoint)
{
    switch (kind) {
    case 1: return LoadStringFromID(30);
    case 2: return LoadStringFromID(306);
    case 3: return LoadStringFromID(81);
    case 4: return alarmPoint ? QString() : LoadStringFromID(81);
    default: return QString();
    }
}

Widget_Popup *Model_MsgHelper::ensurePopup()
{
    // The QPointer turns null if the popup was deleted elsewhere, and a new one is built. The
    // values given here are provisional, since the callers run initPopup next.
    if (!m_popup)
        m_popup = new Widget_Popup(nullptr, 3000, false, 0);
    return m_popup;
}

void Model_MsgHelper::dropPopup()
{
    delete m_popup.data();
    m_popup = nullptr;
}

void Model_MsgHelper::Popup(const QString &text, int kind, bool success, bool flag,
                            int durationMs, bool useFailureText)
{
    if (text.isEmpty())
        return;
    const QString title = titleForKind(kind);
    Widget_Popup *p = ensurePopup();
    // Must come first: it stops the previous message's countdown and may replace the title bar,
    // which would lose a title or colour set earlier.
    p->initPopup(durationMs, flag, success ? 2 : 3);
    p->setTitle(title);
    p->setCustomstyle(success, useFailureText);
    // Fails for a file link with a foreign suffix, such as kind 1 with "a.txt". The popup is
    // already half changed by then, so it is discarded.
    if (!p->setText(text, kind)) {
        dropPopup();
        return;
    }
    p->moveToBottomRight();
    p->show();
}

Model_MsgHelper &Model_MsgHelper::operator<<(const QString &text)
{
    // Pages send refusals and missing choices this way as well as confirmations: the toast
    // keeps the normal look but shows no success tick, so a failure never looks like success.
    Popup(text, 0, true, false, 3000, true);
    // Empty text made Popup return early, so a toast still showing from before must keep its own
    // picture.
    if (!text.isEmpty() && m_popup)
        m_popup->setNeutralStyle();
    return *this;
}

void Model_MsgHelper::setMsg(const QString &text, int success, bool useFailureText)
{
    Popup(text, 0, success != 0, false, 3000, useFailureText);
}

void Model_MsgHelper::Popinfo(const QString &text, int kind)
{
    if (text.isEmpty())
        return;
    Widget_Popup *p = ensurePopup();
    p->initPopup(6000, false, 0);
    p->setTitle(QString());
    if (!p->setText(text, kind)) {
        dropPopup();
        return;
    }
    p->setCustomstyle(true, true);
    p->moveToBottomRight();
    p->show();
}

void Model_MsgHelper::NoticeInfo(const QString &title, const QString &text, int promptKind, int flag)
{
    Widget_Popup *p = ensurePopup();
    // Duration 0 starts no timer, so the notice stays until it is closed.
    p->initPopup(0, flag != 0, 0);
    p->setpromptInfo(promptKind);
    p->setCustomstyle(promptKind == 2, true);
    p->setTitle(title);
    // Runs after setpromptInfo and setCustomstyle because both may write label text that this call
    // replaces.
    if (!p->setText(text, 0)) {
        dropPopup();
        return;
    }
    p->setFixedSize(400, 200);
    p->raise();
    p->show();
}

void Model_MsgHelper::PopAlarmPoint(const QString &text, int kind, bool success, bool flag,
                                    int durationMs, bool useFailureText)
{
    if (text.isEmpty())
        return;
    const QString title = titleForKind(kind, true);
    // While the count is 1, a further alarm point changes the title, text and look of the existing
    // popup; its duration stays the one it was built with.
    if (m_alarmPointCount == 0) {
        // The hidden popup of an earlier alarm point is not reused: it goes here.
        delete m_alarmPopup.data();
        m_alarmPopup = new Widget_Popup(nullptr, durationMs, flag, success ? 2 : 3);
        m_alarmPointCount = 1;
        // HideWidget comes from closeResponse, on timeout or on the title bar's close request. The
        // count then drops to 0 and the next alarm point builds a new popup.
        connect(m_alarmPopup.data(), &Widget_Popup::HideWidget, this, [this] {
            if (m_alarmPointCount > 0)
                --m_alarmPointCount;
        });
    }
    Widget_Popup *p = m_alarmPopup;
    p->setTitle(title);
    if (!p->setText(text, kind)) {
        // Deleting the popup emits no HideWidget, so the count has to be reset by hand.
        delete m_alarmPopup.data();
        m_alarmPopup = nullptr;
        m_alarmPointCount = 0;
        return;
    }
    p->setCustomstyle(success, useFailureText);
    p->moveToBottomRight();
    p->show();
}

void Model_MsgHelper::WriteLine(const QString &text)
{
    emit writeLineRequest(text);
}

void Model_MsgHelper::supportFaceAlarmResp()
{
    emit showFaceAlarm();
}

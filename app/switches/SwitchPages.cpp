#include "switches/SwitchPages.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

namespace {

// A refusal, not a success: the failure look.
void notAvailable(const QString &page) { Msg().setMsg(LoadStringFromID(11600).arg(page), 0, false); }

}  // namespace

void openSwitchDeviceStatus(quint64, QWidget *) { notAvailable(QStringLiteral("Device Status")); }

void openSwitchRemoteConfig(quint64, QWidget *) { notAvailable(QStringLiteral("Remote Config")); }

void openSwitchUpgrade(quint64, QWidget *) { notAvailable(QStringLiteral("Upgrade Device")); }

void openSwitchDetails(quint64, QWidget *) { notAvailable(QStringLiteral("Device details")); }

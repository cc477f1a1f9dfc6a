#include "switches/SwitchPages.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

namespace {

void notAvailable(const QString &page) { Msg() << LoadStringFromID(11600).arg(page); }

}  // namespace

void openSwitchDeviceStatus(quint64, QWidget *) { notAvailable(QStringLiteral("Device Status")); }

void openSwitchRemoteConfig(quint64, QWidget *) { notAvailable(QStringLiteral("Remote Config")); }

void openSwitchUpgrade(quint64, QWidget *) { notAvailable(QStringLiteral("Upgrade Device")); }

void openSwitchDetails(quint64, QWidget *) { notAvailable(QStringLiteral("Device details")); }

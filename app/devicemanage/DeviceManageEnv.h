#pragma once
// What the device management pages share: the registry they act on, how they run a modal
// frame (tests answer the dialogs instead) and how they show a toast.
#include <QList>
#include <QString>

#include <functional>

class BvEquipmentModel;
class Dialog_Base;

namespace DeviceManageEnv {

// The device registry the pages use (set by whoever builds the page; not owned).
BvEquipmentModel *registry();
void setRegistry(BvEquipmentModel *registry);

// Runs the frame modally and returns its result; a runner set for tests answers instead.
int runModal(Dialog_Base *frame);
void setModalRunner(std::function<int(Dialog_Base *)> runner);

// A short message to the user; tests record the text instead.
void toast(const QString &text);
void setToastSink(std::function<void(const QString &)> sink);
// A change the device took: the toast with the success tick, as the other pages' accepted
// changes; the toast sink records it like any other.
void toastSuccess(const QString &text);

// Writes the default alarm linkage of new channels (by ID) in one transaction on the "Alarm"
// thread, all or nothing, and puts the rows into the linkage store; then runs done on the GUI
// thread (if given).
void postAlarmLinkage(const QList<quint64> &channelIds, std::function<void()> done = {});

// Edition flag k of the settings.
bool edition(int flag);

}  // namespace DeviceManageEnv

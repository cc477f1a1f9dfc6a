/*
 * Answers the device objects' port calls from hooks that a test case sets. A call arrives through
 * the port installed for its concern, lands in an override here and goes to the hook if it is set,
 * otherwise usually to the saved base port, with the neutral class as a last resort for returned
 * values. The use methods save the port in place before installing this object over it, so setting
 * a hook alone does not route calls here. Saved ports are borrowed pointers and must outlive their
 * use. Hooks and bases sit in one static object, so they carry over into the next case until
 * resetDeviceServices() runs.
 */
#pragma once
// The device objects' services for tests: each answer a case may set (the member named after
// the question, with "Fn"); an unset one gives the answer of the port installed before it (the
// neutral one where there was none), as one answer replaced in a running client would. One
// object for the test process, installed per concern by the case; resetDeviceServices() clears
// it and brings the neutral answers back.
#include "devices/DeviceObjectServices.h"
#include "devices/DeviceUpgradePrompt.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <functional>

namespace bvtest {

// Deriving from the neutral class gives one object the port interfaces of the six concerns, so it
// can be installed for some of them and not for others. The hooks are looked at on each call, so a
// case may set, change or clear one after installation and the next call follows it.
struct DeviceTestServices : DeviceServicesNeutral
{
    // An empty std::function tests false, and the overrides rely on that to tell an unset hook
    // from a set one. Assigning nullptr to a hook therefore brings the fallback back.
    std::function<bool(int)> editionFlagFn;
    std::function<int()> loginTypeFn;
    std::function<QString(int, int)> channelNameFn;
    std::function<int()> liveDefaultStreamFn;
    std::function<QString(int)> loadStringFn;
    std::function<bool()> synchronizeNamesFn;
    std::function<QString()> factoryPasswordFn;
    std::function<QString(bool)> ddnsServerFn;
    std::function<QStringList()> p2pTypeNamesFn;
    std::function<QStringList()> vendorTypeNamesFn;
    std::function<QWidget *(QWidget *)> makeWaitingDialogFn;
    std::function<QWidget *(std::function<void()>)> showCheckWaitingFn;
    std::function<QObject *()> p2pWatcherFn;
    std::function<QObject *()> picClientFn;
    std::function<void(DeviceIteminfo *)> stopAlarmRecordForLogoutFn;
    std::function<void(DeviceIteminfo *, const QJsonObject &)> switchAlarmEventFn;
    std::function<int(DeviceIteminfo *, const char *, int)> sendHumanFaceParamFn;
    std::function<void(const QString &)> showMessageFn;
    std::function<void(const QString &)> showFailureFn;
    std::function<void(DeviceIteminfo *, const DeviceUpgradePrompt &)> showUpgradePromptFn;
    // The upgrade prompt's dialog, as the shell would run it.
    std::function<int(QWidget *)> runModalFn;
    std::function<void(DeviceIteminfo *, const QList<bvChannelData *> &)> modChannelsFn;
    std::function<void()> updateAiConfigFn;
    std::function<void(const QList<bvChannelData *> &)> setListViewChannelNameFn;
    std::function<void(DeviceIteminfo *, int, quint64, int, const DateTime &)> distributeAlarmFn;
    std::function<void(DeviceIteminfo *, const QByteArray &)> insertJsonAlarmDataFn;
    std::function<void(DeviceIteminfo *, int, quint64, int, const DateTime &)> updatePreviewDrawPicFn;
    std::function<void(DeviceIteminfo *, int, int, const DateTime &)> distributeHDDAlarmFn;
    std::function<void(DeviceIteminfo *, int, bool)> videoLossRspFn;
    std::function<void(const QStringList &)> urgentAlarmFn;
    std::function<bool(DeviceIteminfo *, const QString &, const QString &)> addHddAlarmFn;
    std::function<void(DeviceIteminfo *, const QString &, int)> getFaceGroupInfoFn;
    std::function<QObject *()> sharedFaceClientFn;
    std::function<QObject *(DeviceIteminfo *)> makeFaceClientFn;
    std::function<bool()> faceFunctionOnFn;
    std::function<void(DeviceIteminfo *, const QByteArray &, const QString &)> parseFaceAlarmDataFn;
    std::function<void(DeviceIteminfo *, int, const QJsonObject &, int)> faceHttpAnswerFn;
    // This hook and the three after it belong to the registry concern, which useAll() leaves out.
    // Calls through the installed registry port reach them once useRegistry() has run.
    std::function<void(quint64)> sendDevConnectStatusFn;
    std::function<void(int)> setDeviceInfoFn;
    std::function<void()> openOnvifSearchTimeFn;
    std::function<QList<DeviceIteminfo *>()> allDevicesFn;

    // What an unset answer falls back on: the port installed before this one (the neutral answer
    // where there was none).
    DeviceSettingsPort *settingsBase = nullptr;
    // Each concern has a base of its own because the concerns are installed separately and may
    // have had different ports before. A base stays null until the matching use method saves one,
    // and this object never deletes it.
    DeviceShellPort *shellBase = nullptr;
    DeviceLiveViewPort *liveViewBase = nullptr;
    DeviceAlarmPort *alarmsBase = nullptr;
    DeviceFacePort *facesBase = nullptr;
    DeviceRegistryPort *registryBase = nullptr;

    bool editionFlag(int flag) override
    {
        // The choice runs hook, base, neutral, and the other value-returning overrides mostly
        // repeat it. The neutral arm serves a call made directly on this object while the base is
        // null. Its qualified name turns off virtual dispatch; a plain editionFlag(flag) would
        // re-enter this override without end.
        return editionFlagFn  ? editionFlagFn(flag)
               : settingsBase ? settingsBase->editionFlag(flag)
                              : DeviceServicesNeutral::editionFlag(flag);
    }
    int loginType() override
    {
        return loginTypeFn    ? loginTypeFn()
               : settingsBase ? settingsBase->loginType()
                              : DeviceServicesNeutral::loginType();
    }
    QString channelName(int chNo, int analogNum) override
    {
        return channelNameFn  ? channelNameFn(chNo, analogNum)
               : settingsBase ? settingsBase->channelName(chNo, analogNum)
                              : DeviceServicesNeutral::channelName(chNo, analogNum);
    }
    int liveDefaultStream() override
    {
        return liveDefaultStreamFn ? liveDefaultStreamFn()
               : settingsBase      ? settingsBase->liveDefaultStream()
                                   : DeviceServicesNeutral::liveDefaultStream();
    }
    QString loadString(int id) override
    {
        // A hook takes over the whole question, not single arguments. If loadStringFn knows only
        // id 5, a request for id 6 still goes to it and not to settingsBase, so the hook must
        // return something sensible for other ids too.
        return loadStringFn   ? loadStringFn(id)
               : settingsBase ? settingsBase->loadString(id)
                              : DeviceServicesNeutral::loadString(id);
    }
    bool synchronizeNames() override
    {
        return synchronizeNamesFn ? synchronizeNamesFn()
               : settingsBase     ? settingsBase->synchronizeNames()
                                  : DeviceServicesNeutral::synchronizeNames();
    }
    QString factoryPassword() override
    {
        return factoryPasswordFn ? factoryPasswordFn()
               : settingsBase    ? settingsBase->factoryPassword()
                                 : DeviceServicesNeutral::factoryPassword();
    }
    QString ddnsServer(bool edition) override
    {
        return ddnsServerFn   ? ddnsServerFn(edition)
               : settingsBase ? settingsBase->ddnsServer(edition)
                              : DeviceServicesNeutral::ddnsServer(edition);
    }
    QStringList p2pTypeNames() override
    {
        return p2pTypeNamesFn ? p2pTypeNamesFn()
               : settingsBase ? settingsBase->p2pTypeNames()
                              : DeviceServicesNeutral::p2pTypeNames();
    }
    QStringList vendorTypeNames() override
    {
        return vendorTypeNamesFn ? vendorTypeNamesFn()
               : settingsBase    ? settingsBase->vendorTypeNames()
                                 : DeviceServicesNeutral::vendorTypeNames();
    }
    QWidget *makeWaitingDialog(QWidget *parent) override
    {
        return makeWaitingDialogFn ? makeWaitingDialogFn(parent)
               : shellBase         ? shellBase->makeWaitingDialog(parent)
                                   : DeviceServicesNeutral::makeWaitingDialog(parent);
    }
    // Unset, the check's wait is the dialog the shell shows.
    QWidget *showCheckWaiting(std::function<void()> cancel) override
    {
        // Unlike makeWaitingDialog(), this does not ask shellBase, so a shell port saved by
        // useShell() has no say here. Just one arm of the conditional runs, so cancel is moved
        // from once.
        return showCheckWaitingFn ? showCheckWaitingFn(std::move(cancel))
                                  : WaitingDialog::showModeless(std::move(cancel));
    }
    // There is no hook for ending a wait: whatever widget is passed goes to WaitingDialog::end(),
    // including one that a case's own hook made.
    void endWaiting(QWidget *dialog) override { WaitingDialog::end(dialog); }
    QObject *p2pWatcher() override
    {
        return p2pWatcherFn ? p2pWatcherFn()
               : shellBase  ? shellBase->p2pWatcher()
                            : DeviceServicesNeutral::p2pWatcher();
    }
    QObject *picClient() override
    {
        // What is tested is whether the hook is set, not what it returns. If picClientFn returns
        // nullptr, the caller gets nullptr even when shellBase could supply a client, which lets a
        // case play the absence of one.
        return picClientFn ? picClientFn() : shellBase ? shellBase->picClient() : DeviceServicesNeutral::picClient();
    }
    void stopAlarmRecordForLogout(DeviceIteminfo *dev) override
    {
        // A hook replaces the base's action and does not merely observe it: once set, shellBase is
        // not called as well. A case that wants both must call the base from its hook. With
        // neither hook nor base the call does nothing, and the other void overrides work the same
        // way.
        if (stopAlarmRecordForLogoutFn)
            stopAlarmRecordForLogoutFn(dev);
        else if (shellBase)
            shellBase->stopAlarmRecordForLogout(dev);
    }
    void switchAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report) override
    {
        if (switchAlarmEventFn)
            switchAlarmEventFn(dev, report);
        else if (shellBase)
            shellBase->switchAlarmEvent(dev, report);
    }
    int sendHumanFaceParam(DeviceIteminfo *dev, const char *text, int length) override
    {
        // The pointer and length are handed on as they came, with no copy and no check for a
        // terminator. A hook that keeps the text for later should copy length bytes during the
        // call.
        return sendHumanFaceParamFn ? sendHumanFaceParamFn(dev, text, length)
               : shellBase          ? shellBase->sendHumanFaceParam(dev, text, length)
                                    : DeviceServicesNeutral::sendHumanFaceParam(dev, text, length);
    }
    void showMessage(const QString &text) override
    {
        if (showMessageFn)
            showMessageFn(text);
        else if (shellBase)
            shellBase->showMessage(text);
    }
    void showFailure(const QString &text) override
    {
        if (showFailureFn)
            showFailureFn(text);
        else if (shellBase)
            shellBase->showFailure(text);
    }
    // Unset, the prompt's dialog is built as the shell would and handed to runModalFn.
    void showUpgradePrompt(DeviceIteminfo *dev, const DeviceUpgradePrompt &prompt) override
    {
        // The whole-prompt hook comes first, so runModalFn is ignored while showUpgradePromptFn is
        // set. Either of them keeps the call from shellBase.
        if (showUpgradePromptFn) {
            showUpgradePromptFn(dev, prompt);
        } else if (runModalFn) {
            // The dialog object is a local that is destroyed when this branch ends, so runModalFn
            // must finish with the widget before it returns and must not keep the pointer.
            DeviceUpgradeDialog dialog(dev, prompt);
            // The int that runModalFn returns is dropped here; a case affects the outcome through
            // what it does to the dialog while the hook runs.
            runModalFn(dialog.dialog());
        } else if (shellBase) {
            shellBase->showUpgradePrompt(dev, prompt);
        }
    }
    void modChannels(DeviceIteminfo *dev, const QList<bvChannelData *> &channels) override
    {
        if (modChannelsFn)
            modChannelsFn(dev, channels);
        else if (shellBase)
            shellBase->modChannels(dev, channels);
    }
    void updateAiConfig() override
    {
        if (updateAiConfigFn)
            updateAiConfigFn();
        else if (shellBase)
            shellBase->updateAiConfig();
    }
    void setListViewChannelName(const QList<bvChannelData *> &channels) override
    {
        // This is the one question of the live view concern, so useLiveView() matters for this
        // call alone.
        if (setListViewChannelNameFn)
            setListViewChannelNameFn(channels);
        else if (liveViewBase)
            liveViewBase->setListViewChannelName(channels);
    }
    void distributeAlarm(DeviceIteminfo *dev, int msg, quint64 chNo, int state, const DateTime &t) override
    {
        // The time arrives by reference, as do the JSON, text and list arguments of other
        // overrides. A hook that records calls for later checks should store copies, not
        // references.
        if (distributeAlarmFn)
            distributeAlarmFn(dev, msg, chNo, state, t);
        else if (alarmsBase)
            alarmsBase->distributeAlarm(dev, msg, chNo, state, t);
    }
    void insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &json) override
    {
        if (insertJsonAlarmDataFn)
            insertJsonAlarmDataFn(dev, json);
        else if (alarmsBase)
            alarmsBase->insertJsonAlarmData(dev, json);
    }
    void updatePreviewDrawPic(DeviceIteminfo *dev, int type, quint64 chNo, int state, const DateTime &t) override
    {
        if (updatePreviewDrawPicFn)
            updatePreviewDrawPicFn(dev, type, chNo, state, t);
        else if (alarmsBase)
            alarmsBase->updatePreviewDrawPic(dev, type, chNo, state, t);
    }
    void distributeHDDAlarm(DeviceIteminfo *dev, int type, int state, const DateTime &t) override
    {
        if (distributeHDDAlarmFn)
            distributeHDDAlarmFn(dev, type, state, t);
        else if (alarmsBase)
            alarmsBase->distributeHDDAlarm(dev, type, state, t);
    }
    void videoLossRsp(DeviceIteminfo *dev, int chNo, bool lost) override
    {
        if (videoLossRspFn)
            videoLossRspFn(dev, chNo, lost);
        else if (alarmsBase)
            alarmsBase->videoLossRsp(dev, chNo, lost);
    }
    void urgentAlarm(const QStringList &row) override
    {
        if (urgentAlarmFn)
            urgentAlarmFn(row);
        else if (alarmsBase)
            alarmsBase->urgentAlarm(row);
    }
    bool addHddAlarm(DeviceIteminfo *dev, const QString &time, const QString &text) override
    {
        // The hook's bool goes straight back to the caller, so a case can play both outcomes. A
        // false from it does not lead on to alarmsBase.
        return addHddAlarmFn ? addHddAlarmFn(dev, time, text)
               : alarmsBase  ? alarmsBase->addHddAlarm(dev, time, text)
                             : DeviceServicesNeutral::addHddAlarm(dev, time, text);
    }
    void getFaceGroupInfo(DeviceIteminfo *dev, const QString &msgType, int index) override
    {
        if (getFaceGroupInfoFn)
            getFaceGroupInfoFn(dev, msgType, index);
        else if (facesBase)
            facesBase->getFaceGroupInfo(dev, msgType, index);
    }
    QObject *sharedFaceClient() override
    {
        return sharedFaceClientFn ? sharedFaceClientFn()
               : facesBase        ? facesBase->sharedFaceClient()
                                  : DeviceServicesNeutral::sharedFaceClient();
    }
    QObject *makeFaceClient(DeviceIteminfo *dev) override
    {
        // The hook runs anew on each call, with no caching here. To hand out one client
        // repeatedly, the hook itself has to hold on to it.
        return makeFaceClientFn ? makeFaceClientFn(dev)
               : facesBase      ? facesBase->makeFaceClient(dev)
                                : DeviceServicesNeutral::makeFaceClient(dev);
    }
    bool faceFunctionOn() override
    {
        return faceFunctionOnFn ? faceFunctionOnFn()
               : facesBase      ? facesBase->faceFunctionOn()
                                : DeviceServicesNeutral::faceFunctionOn();
    }
    void parseFaceAlarmData(DeviceIteminfo *dev, const QByteArray &report, const QString &type) override
    {
        if (parseFaceAlarmDataFn)
            parseFaceAlarmDataFn(dev, report, type);
        else if (facesBase)
            facesBase->parseFaceAlarmData(dev, report, type);
    }
    void faceHttpAnswer(DeviceIteminfo *dev, int index, const QJsonObject &reply, int result) override
    {
        if (faceHttpAnswerFn)
            faceHttpAnswerFn(dev, index, reply, result);
        else if (facesBase)
            facesBase->faceHttpAnswer(dev, index, reply, result);
    }
    void sendDevConnectStatus(quint64 deviceId) override
    {
        if (sendDevConnectStatusFn)
            sendDevConnectStatusFn(deviceId);
        else if (registryBase)
            registryBase->sendDevConnectStatus(deviceId);
    }
    void setDeviceInfo(int value) override
    {
        if (setDeviceInfoFn)
            setDeviceInfoFn(value);
        else if (registryBase)
            registryBase->setDeviceInfo(value);
    }
    void openOnvifSearchTime() override
    {
        if (openOnvifSearchTimeFn)
            openOnvifSearchTimeFn();
        else if (registryBase)
            registryBase->openOnvifSearchTime();
    }
    QList<DeviceIteminfo *> allDevices() override
    {
        // An empty list from the hook is a full answer, meaning no devices, and does not fall
        // through to registryBase. The list carries raw pointers, and this object takes no
        // ownership of the devices.
        return allDevicesFn   ? allDevicesFn()
               : registryBase ? registryBase->allDevices()
                              : DeviceServicesNeutral::allDevices();
    }

    // Installs this object for a concern; its unset answers are those of the port it replaces.
    void useSettings() { use<DeviceSettingsPort>(settingsBase, &DeviceObjectServices::settings); }
    void useShell() { use<DeviceShellPort>(shellBase, &DeviceObjectServices::shell); }
    void useLiveView() { use<DeviceLiveViewPort>(liveViewBase, &DeviceObjectServices::liveView); }
    void useAlarms() { use<DeviceAlarmPort>(alarmsBase, &DeviceObjectServices::alarms); }
    void useFaces() { use<DeviceFacePort>(facesBase, &DeviceObjectServices::faces); }
    void useRegistry() { use<DeviceRegistryPort>(registryBase, &DeviceObjectServices::registry); }
    // Every concern but the registry (a registry under test answers for itself).
    void useAll()
    {
        // The order of these five calls does not matter, since each touches its own base and its
        // own concern. Repeating one that a case has already made is harmless, because use() keeps
        // the saved base.
        useSettings();
        useShell();
        useLiveView();
        useAlarms();
        useFaces();
    }

private:
    // The port type picks the concern, and installed is the accessor that returns the port now
    // answering for it. As that accessor returns a reference, base is non-null after a first
    // installation over another port.
    template <class Port> void use(Port *&base, Port &(*installed)())
    {
        // The cast selects this object's subobject for the port, whose address may differ from
        // this under multiple inheritance. The comparison below needs that same pointer type to
        // recognise the object.
        Port *self = static_cast<Port *>(this);
        Port *current = &installed();
        // Without this test a second call would save the object as its own base, and an unset
        // answer would call itself forever. For example, with port P in place, the first
        // useShell() sets shellBase to P; the second finds this object installed and leaves P
        // there. If another port Q was installed in between, Q becomes the base and P is
        // forgotten.
        if (current != self)
            base = current;
        DeviceObjectServices::install(self);
    }
};

// The one test object (installed where a case says so).
inline DeviceTestServices &deviceServices()
{
    // Being a local static of an inline function, this is one instance across the whole program,
    // built on first use. Its address stays the same through a reset, and fetching it installs
    // nothing.
    static DeviceTestServices services;
    return services;
}

// Every answer unset and nothing installed but a registry's own port: the neutral answers.
inline DeviceTestServices &resetDeviceServices()
{
    DeviceTestServices &s = deviceServices();
    // This must be read before anything is uninstalled. It tells whether the registry port in
    // place is this object or another, such as a registry under test that has to survive the
    // reset.
    const bool registry = &DeviceObjectServices::registry() == static_cast<DeviceRegistryPort *>(&s);
    // Assigning a fresh object empties the hooks and nulls the bases in place, so lambdas that
    // captured a finished case's locals can no longer be called. The ports still point at this
    // object until the installs below.
    s = DeviceTestServices();
    // The cast on nullptr names the concern to clear. These five are cleared whoever holds them,
    // and the ports saved as bases are not put back: with P installed before useSettings(), a
    // reset leaves no settings port, not P.
    DeviceObjectServices::install(static_cast<DeviceSettingsPort *>(nullptr));
    DeviceObjectServices::install(static_cast<DeviceShellPort *>(nullptr));
    DeviceObjectServices::install(static_cast<DeviceLiveViewPort *>(nullptr));
    DeviceObjectServices::install(static_cast<DeviceAlarmPort *>(nullptr));
    DeviceObjectServices::install(static_cast<DeviceFacePort *>(nullptr));
    if (registry)
        DeviceObjectServices::install(static_cast<DeviceRegistryPort *>(nullptr));
    // The returned reference lets a case set hooks straight away, but it must call the use methods
    // again before the installed ports lead here.
    return s;
}

}  // namespace bvtest

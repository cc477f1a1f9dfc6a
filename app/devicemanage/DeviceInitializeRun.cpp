#include "devicemanage/DeviceInitializeRun.h"

#include "base/XmlLanguage.h"
#include "devicemanage/widget_Device_Initialize.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QPointer>
#include <QTimer>

DeviceInitializeResult runDeviceInitialize(DevinceInfo &record, QWidget *parent,
                                           const std::function<void(widget_Device_Initialize *)> &shown)
{
    auto *form = new widget_Device_Initialize;
    form->setCurNet(&record);
    if (!record.wiredConnected)
        form->noIswireConnect();
    if (record.activated)
        form->modifyNet();
    Dialog_Base dlg(form, LoadStringFromID(609), parent);
    if (shown) {
        QPointer<widget_Device_Initialize> guard(form);
        QTimer::singleShot(0, &dlg, [guard, shown] {
            if (guard)
                shown(guard);
        });
    }
    DeviceInitializeResult r;
    if (dlg.exec() != 1)
        return r;
    DevinceInfo *rec = nullptr;
    form->GetParamInfo(r.user, r.password, rec, r.changeNet);
    r.accepted = true;
    return r;
}

// The tabs of the face configuration window, in order. A page that lands replaces its null
// with what builds it.
#include "faceconfig/BvFaceConfig.h"
#include "aialarm/bvAlarmWidget.h"
#include "aisetup/bvSetupWidget.h"
#include "attendancerules/bvAttendanceWidget.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvRecognition.h"

const QVector<BvFaceConfig::Tab> &BvFaceConfig::tabs()
{
    static const QVector<Tab> all = {
        {1363, [](QWidget *parent) { return new bvRecognition(parent); }},
        {1646, [](QWidget *parent) { return new bvSetupWidget(parent, FaceConfigEnv::registry(), nullptr, &FaceConfigEnv::devices); }},
        {1, [](QWidget *parent) { return new bvAlarmWidget(parent, FaceConfigEnv::registry(), nullptr, &FaceConfigEnv::devices); }},
        {1747, [](QWidget *parent) { return new bvAttendanceWidget(parent, nullptr, FaceConfigEnv::registry()); }},
    };
    return all;
}

// The pages of this module: the face configuration window.
#include "base/BvPageDescriptor.h"
#include "faceconfig/BvFaceConfig.h"
#include "faceconfig/FaceConfigEnv.h"
#include "users/BvCurUserRight.h"

namespace {

QWidget *makeFaceConfigPage(QWidget *parent, BvPageHost &host)
{
    FaceConfigEnv::setRegistry(host.deviceRegistry());
    return new BvFaceConfig(host.pageStackOf(parent));
}

}  // namespace

BvPageList bvPages_faceconfig()
{
    return {
        {18, "Face_Config", "home/Header/FaceTab", 1523, &makeFaceConfigPage, &BvCurUserRight::isPermissionAIConfigOP,
         nullptr, {"m_pBtnFaceConfig", 1523, "home/controlPanel/16_AISearch", 1, 9}, 1304},
    };
}

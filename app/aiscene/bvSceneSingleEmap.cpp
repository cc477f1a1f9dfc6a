#include "aiscene/bvSceneSingleEmap.h"

bvSceneSingleEmap::bvSceneSingleEmap(QObject *parent) : QObject(parent) {}

void bvSceneSingleEmap::ClearData()
{
    for (QPointer<bvEditSceneObject> &o : m_listCamPos) {
        delete o.data();
        o = nullptr;
    }
    m_listCamPos.clear();
    m_imageData.clear();
    m_bImageChanged = false;
    m_dScale = 1.0;
    m_dViewX = m_dViewY = m_dRefWidth = m_dRefHeight = 0;
    m_dViewWidth = 320.0;
    m_dViewHeight = 180.0;
}

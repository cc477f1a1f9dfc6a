// The pages of this module: AI search.
#include "aisearch/bvFaceSearch.h"
#include "base/BvPageDescriptor.h"
#include "settings/BvAppSettings.h"
#include "users/BvCurUserRight.h"

namespace {

QWidget *makeAiSearchPage(QWidget *parent, BvPageHost &host) { return new bvFaceSearch(host.pageStackOf(parent)); }

bool faceAndAiEdition()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->faceAndAi;
}

}  // namespace

BvPageList bvPages_aisearch()
{
    return {
        {15, "AI_Search", "home/Header/AI_Search", 1677, &makeAiSearchPage, &BvCurUserRight::isPermissionAISearchOP,
         &faceAndAiEdition, {"m_pBtnAISearch", 1677, "home/controlPanel/19_AI_Search", 0, 7}, 1680},
    };
}

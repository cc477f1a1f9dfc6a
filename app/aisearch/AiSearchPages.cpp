// The pages of this module: AI search, and the face search on a page of its own.
#include "aisearch/BvFaceID.h"
#include "aisearch/bvFaceSearch.h"
#include "base/BvPageDescriptor.h"
#include "settings/BvAppSettings.h"
#include "users/BvCurUserRight.h"

namespace {

QWidget *makeAiSearchPage(QWidget *parent, BvPageHost &host) { return new bvFaceSearch(host.pageStackOf(parent)); }

// The face search of every device, with no device chosen beforehand.
QWidget *makeFaceIdPage(QWidget *parent, BvPageHost &host) { return new BvFaceID(true, nullptr, host.pageStackOf(parent)); }

bool faceAndAiEdition()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->faceAndAi;
}

}  // namespace

BvPageList bvPages_aisearch()
{
    return {
        // The face tile stays hidden in every edition.
        {5, "Face_ID", "home/Header/HumanTab", 651, &makeFaceIdPage, &BvCurUserRight::isPermissionFaceOP,
         [] { return false; }, {"m_pBtnFaceID", 651, "home/controlPanel/06_Face", 0, 4}, 662},
        {15, "AI_Search", "home/Header/AI_Search", 1677, &makeAiSearchPage, &BvCurUserRight::isPermissionAISearchOP,
         &faceAndAiEdition, {"m_pBtnAISearch", 1677, "home/controlPanel/19_AI_Search", 0, 7}, 1680},
    };
}

// The commands a cell forwards to its live window for the control bar, the wall's menu and the
// page: snapshot and local recording behind the user's rights, display proportion and record
// tags. A window that is not previewing drops them without a word.
#include "videowindow/PreviewVideoFrame.h"

#include "videowindow/PreviewVideo.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"

namespace {
constexpr int kPreviewFrameNoRightText = 183;
}  // namespace

std::function<bool(bvChannelData *, PreviewVideoFrame::CellRight)> &PreviewVideoFrame::rightCheck()
{
    static std::function<bool(bvChannelData *, CellRight)> check;
    return check;
}

bool PreviewVideoFrame::hasRight(bvChannelData *channel, CellRight right)
{
    if (rightCheck())
        return rightCheck()(channel, right);
    const BvCurUserRight *r = BvSession::curUserRight();
    if (!r || !channel)
        return false;
    return right == CellRight::Capture ? r->isPermissionChannelCapture(channel) : r->isPermissionChannelRecord(channel);
}

void PreviewVideoFrame::runWithRight(CellRight right, void (PreviewVideo::*command)())
{
    if (!isPreviewing())
        return;
    if (!hasRight(m_pVideo->channel(), right)) {
        PreviewVideo::toast(kPreviewFrameNoRightText);
        return;
    }
    (m_pVideo->*command)();
}

void PreviewVideoFrame::startCapture() { runWithRight(CellRight::Capture, &PreviewVideo::capture); }

void PreviewVideoFrame::startOrStopRecord() { runWithRight(CellRight::Record, &PreviewVideo::record); }

void PreviewVideoFrame::switchDispalyScale(int scale)
{
    if (isPreviewing())
        m_pVideo->swtichDisplayScale(scale);
}

void PreviewVideoFrame::AddCustomTagRecord()
{
    if (isPreviewing())
        m_pVideo->AddCustomizedTag();
}

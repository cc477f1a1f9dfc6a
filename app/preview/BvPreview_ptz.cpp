// PTZ commands of the live-view page: the panels' requests turned into commands for the
// selected window's channel, and the focus-settings answers.
#include "preview/BvPreview.h"

void BvPreview::CruiseTimeOut() {}

void BvPreview::ptzNormalRes(int, bool, int, QString) {}

void BvPreview::ptzPresetRes(int, int, int, int) {}

void BvPreview::ptzUtcProtocol(int, QString) {}

void BvPreview::ptzCruiseRes(int, bool, int) {}

void BvPreview::setPTZconSlot(QString) {}

void BvPreview::setPTZJsonSlot(int, int, int) {}

void BvPreview::delWithPtzStat(QString) {}

void BvPreview::PTZQueryCallBack(const char *, int, void *) {}

void BvPreview::PTZSetCallBack(bool, const char *, int, void *) {}

void BvPreview::onParsePTZJsonData(QJsonObject) {}

void BvPreview::onPTZJsonSetResult(bool) {}

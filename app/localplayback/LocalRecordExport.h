#pragma once
// What the export of local record files needs without a window: the texts of the sizes, the
// checks before a start (with the text that refuses it) and the copy of one file into the target
// folder. A copy goes to a temporary name and is renamed when whole, so a stopped or failed copy
// never leaves a half file under the real name; a file whose destination is itself is skipped,
// never deleted first.
#include <QString>

#include <functional>

namespace LocalRecordExport {

// Free space of the target volume in MiB: "%02dM" up to 1000, "%0.2fG" above.
QString freeSpaceText(quint64 mib);
// Size of the chosen files in MiB: "%0.2fG" above 900, "%0.2fM" otherwise.
QString selectedSizeText(double mib);
// The text id that refuses a start, 0 when it may start: 994 nothing chosen, 995 all chosen
// already copied, 1168 no such folder, 1169 not more free space than the chosen size + 10 MiB.
int refusal(int chosen, bool allCopied, const QString &folder, quint64 freeMib, double chosenMib);

enum class CopyResult
{
    Copied,
    SkippedOwnFolder,
    Failed,
    Stopped,
};
// Worker thread: copies `source` into `folder` under its own file name; `destination` is the
// path of the copy. `progress` (on the same thread) gets the percent copied each time it changes;
// `stopped`, asked as the copy goes, ends it unfinished (nothing is left under either name).
CopyResult copyInto(const QString &source, const QString &folder, QString *destination,
                    const std::function<void(int)> &progress = {}, const std::function<bool()> &stopped = {});

}  // namespace LocalRecordExport

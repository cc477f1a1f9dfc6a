#pragma once
// A private-format, AVI or MP4 recording (by the extension) of 60 x rounds pictures at 25 per
// second from 2024-05-01 10:00:00 wall clock, written as downloads write them.
#include "play/ClipFixture.h"

#include "BvPlay/BvPlayFile.h"

#include <QFile>
#include <QString>

namespace filetest {

inline bool writeRecording(const QString &path, int rounds = 4)
{
    constexpr uint64_t kBaseUs = 1714557600000000ull;
    const auto &clip = playtest::clip("h264", 320, 240, 25, 60);
    if (clip.size() != 60u)
        return false;
    void *file = BvPlayCreateRecordFile(QFile::encodeName(path).constData());
    if (!file)
        return false;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < clip.size(); ++i) {
            std::vector<uint8_t> copy = clip[i].record;
            auto *head = reinterpret_cast<__BV_FRAME_S__ *>(copy.data());
            head->time = kBaseUs + (round * clip.size() + i) * 40000;
            head->timestamp = head->time;
            BvPlayInputRecordFile(file, head, int(copy.size()));
        }
    BvPlayDestroyRecordFile(file);
    return true;
}

}  // namespace filetest

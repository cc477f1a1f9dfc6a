#pragma once
// Reading the device's answers of a face database backup or import: the database's digest and
// size, a backup chunk and the positions an import is driven by. Every size and position the
// device gives is checked against what holds it before anything is decoded or allocated.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace FaceDatabaseChunks {

// Bytes per chunk in both directions, and the largest database (sizes are 32-bit on the device).
constexpr int kChunk = 512 * 1024;
constexpr qint64 kMaxSize = 2147483647;

// A result code: an integer, or the first element of an array; -1 when missing or of another
// shape (never read as success).
int result(const QJsonValue &v);
// A position or size: an integer, or the first element of an array; -1 when it is neither or
// lies outside 0..limit.
qint64 position(const QJsonValue &v, qint64 limit);

struct Info
{
    bool ok = false;
    QString md5;     // 32 hexadecimal characters as the device wrote them
    qint64 size = 0;
};
// OpType 0: "MD5" and "FileSize".
Info readInfo(const QJsonObject &data);

struct Chunk
{
    bool ok = false;
    int result = -1;
    QByteArray bytes;
};
// OpType 1: a chunk asked with requested bytes; ok only when the result is 0 and "Data"
// decodes to exactly that many bytes. The Base64 text is measured before it is decoded.
Chunk readChunk(const QJsonObject &data, int requested);

}  // namespace FaceDatabaseChunks

/*
 * Writes picture bytes to disk and pulls a picture out of a JSON reply: ReadScreenshotAnswer
 * checks the result text, then has DecodeBase64 turn the image text into bytes; no state is kept
 * between calls.
 */
#include "PictureFile.h"

#include "Common/JsonRead.h"

#include <openssl/evp.h>

#include <cstdio>
#include <unistd.h>

namespace bvnet {

bool WritePictureFile(const std::string& path, const uint8_t* data, size_t length)
{
    if (path.empty())
        return false;
    const std::string part = path + ".part";
    FILE* f = std::fopen(part.c_str(), "wb");
    if (!f)
        return false;
    bool ok = length == 0 || std::fwrite(data, 1, length, f) == length;
    ok = (std::fflush(f) == 0) && ok;
    // The close runs even after a failed write, and its own error also prevents the rename.
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(part.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(part.c_str());
    return false;
}

bool DecodeBase64(const std::string& text, std::string& out)
{
    std::string s = text;
    while (s.size() % 4)
        s += '=';
    if (s.empty() || s.size() > (size_t(1) << 30))
        return false;
    std::string buf(s.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&buf[0]),
                                  reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
    if (n < 0)
        return false;
    size_t pad = 0;
    while (pad < 2 && s[s.size() - 1 - pad] == '=')
        ++pad;
    // EVP_DecodeBlock counts padding as zero bytes: "TQ" is padded to "TQ==", n is 3 and pad 2, so
    // one byte remains.
    buf.resize(size_t(n) - pad);
    out.swap(buf);
    return true;
}

bool ReadScreenshotAnswer(const std::string& reply, std::string& picture)
{
    Json::Value v;
    if (reply.empty() || !bvcommon::json::parse(reply, &v))
        return false;
    const std::string result = bvcommon::json::textMember(v, "result");
    if (!result.empty() && result != "success")
        return false;
    const std::string b64 = bvcommon::json::textMember(bvcommon::json::member(v, "data"), "img_data");
    picture.clear();
    // The text length is checked ahead of decoding, so an oversized answer gets no output buffer.
    return !b64.empty() && b64.size() / 4 * 3 <= kMaxPictureBytes + 3 && DecodeBase64(b64, picture) && !picture.empty();
}

}  // namespace bvnet

#include "FirmwareFile.h"

#include <libdeflate.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <setjmp.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace bvnet {

namespace {
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

namespace {
// libdeflate's CRC-32 is the same polynomial with the register inverted before and after;
// its carry-less multiplication loop checks a 64-MiB image about three times faster than
// zlib's and twenty times faster than a byte table.
uint32_t LibdeflateCrc(uint32_t crc, const uint8_t* data, size_t length)
{
    return libdeflate_crc32(crc ^ 0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Below this, libdeflate's own loop is as fast.
constexpr size_t kWideFoldMin = 1024;

// Where the processor multiplies carry-less on 256-bit registers: eight of them folded forward
// 256 bytes at a time, two 128-bit lanes each, with the next bytes fetched a page ahead.
// libdeflate 1.14 folds 128-bit registers only: about 2.4 times the time from the cache, and
// the check pass of an image is this loop. The lanes are then folded into one 128-bit value
// that leaves the same remainder as the bytes it stands for, whose check word (and that of the
// bytes left over) libdeflate gives. Each constant is x^e mod P bit-reflected, shifted by one:
// e = d + 32 for a lane's low half and d - 32 for its high half, d the distance folded in bits.
__attribute__((target("avx2,pclmul,vpclmulqdq"))) uint32_t WideFoldCrc(uint32_t crc, const uint8_t* p, size_t n)
{
    __m256i x[8];
    for (int j = 0; j < 8; ++j)
        x[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * j));
    // The register enters as the first four bytes' difference.
    x[0] = _mm256_xor_si256(x[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(int(crc))));
    const __m256i far = _mm256_set_epi64x(0x1322d1430, 0x11542778a, 0x1322d1430, 0x11542778a);  // d = 2048
    for (p += 256, n -= 256; n >= 256; p += 256, n -= 256) {
        for (int q = 0; q < 256; q += 64)
            _mm_prefetch(reinterpret_cast<const char*>(p) + 4096 + q, _MM_HINT_T0);
        for (int j = 0; j < 8; ++j)
            x[j] = _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x[j], far, 0x00),
                                                     _mm256_clmulepi64_epi128(x[j], far, 0x11)),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * j)));
    }
    const __m128i near = _mm_set_epi64x(0xccaa009e, 0x1751997d0);  // d = 128
    __m128i s = _mm256_castsi256_si128(x[0]);
    for (int i = 1; i < 16; ++i) {
        const __m128i v = (i & 1) ? _mm256_extracti128_si256(x[i / 2], 1) : _mm256_castsi256_si128(x[i / 2]);
        s = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(s, near, 0x00), _mm_clmulepi64_si128(s, near, 0x11)), v);
    }
    alignas(16) uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), s);
    return LibdeflateCrc(LibdeflateCrc(0, folded, 16), p, n);
}

bool HasWideFold()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq")
        && __builtin_cpu_supports("pclmul");
    return has;
}
#endif
}  // namespace

uint32_t UpgradeCrc(uint32_t crc, const uint8_t* data, size_t length)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (length >= kWideFoldMin && HasWideFold())
        return WideFoldCrc(crc, data, length);
#endif
    return LibdeflateCrc(crc, data, length);
}

namespace {
// The jump out of a guarded read of this thread; null outside one.
thread_local sigjmp_buf* t_guardedRead = nullptr;
struct sigaction g_busBefore;

void OnBusError(int sig, siginfo_t* info, void* context)
{
    if (sigjmp_buf* jump = t_guardedRead) {
        t_guardedRead = nullptr;
        siglongjmp(*jump, 1);
    }
    // Not a guarded read: whatever was there before handles it.
    if (g_busBefore.sa_flags & SA_SIGINFO) {
        if (g_busBefore.sa_sigaction) {
            g_busBefore.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_busBefore.sa_handler != SIG_DFL && g_busBefore.sa_handler != SIG_IGN) {
        g_busBefore.sa_handler(sig);
        return;
    }
    // The default: the faulting access runs again and ends the process as it would have.
    signal(SIGBUS, SIG_DFL);
}

bool InstallBusHandler()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_sigaction = &OnBusError;
        sa.sa_flags = SA_SIGINFO;
        sigemptyset(&sa.sa_mask);
        installed = sigaction(SIGBUS, &sa, &g_busBefore) == 0;
    });
    return installed;
}
}  // namespace

bool MappedUpgradeCrc(uint32_t crc, const uint8_t* data, size_t length, uint32_t* out)
{
    if (!InstallBusHandler())
        return false;
    sigjmp_buf jump;
    // volatile: read after a jump back
    volatile uint32_t result = crc;
    if (sigsetjmp(jump, 1) != 0)
        return false;  // a page of the mapping could not be read
    t_guardedRead = &jump;
    result = UpgradeCrc(crc, data, length);
    t_guardedRead = nullptr;
    *out = result;
    return true;
}

uint32_t UpgradeCrcJoin(uint32_t first, uint32_t second, size_t secondLength)
{
    // Without the inversions the register is linear: A's register moved on by B's length of
    // zeros, plus B's own. zlib's combine is exactly that operation.
    uint32_t crc = first;
    while (secondLength > 0) {
        const size_t n = std::min<size_t>(secondLength, size_t(1) << 30);
        crc = uint32_t(crc32_combine(crc, 0, z_off_t(n)));
        secondLength -= n;
    }
    return crc ^ second;
}

bool ReadFirmwareSections(const FirmwareBytes& bytes, size_t size, std::vector<uint8_t>* head,
                          std::vector<FirmwareSection>* sections, std::vector<uint32_t>* sectionCrcs,
                          const FirmwareRangeCrc& rangeCrc)
{
    if (size < kFirmwareHead)
        return false;
    const uint8_t* h = bytes(0, kFirmwareHead);
    if (!h)
        return false;
    const uint64_t n = U32(h + 12);
    if (n > (size - kFirmwareHead) / kFirmwareEntry)
        return false;
    std::vector<uint8_t> start(h, h + kFirmwareHead);
    start.resize(kFirmwareHead + size_t(n) * kFirmwareEntry);
    for (size_t at = kFirmwareHead; at < start.size();) {
        const size_t len = std::min(kFirmwareChunk, start.size() - at);
        const uint8_t* p = bytes(at, len);
        if (!p)
            return false;
        std::memcpy(start.data() + at, p, len);
        at += len;
    }
    std::vector<FirmwareSection> out;
    out.reserve(size_t(n));
    // One pass from 0 over the file, stopping at every point where the file's check or a
    // section begins or ends: the check word of any range follows from the two ends' values.
    std::vector<size_t> cuts {0, 4, 8, size};
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = start.data() + kFirmwareHead + i * kFirmwareEntry;
        FirmwareSection s {U32(e + 8), U32(e + 12), U32(e + 16)};
        if (s.number > 31 || uint64_t(s.position) + s.length > size)
            return false;
        out.push_back(s);
        if (sectionCrcs) {
            cuts.push_back(s.position);
            cuts.push_back(size_t(s.position) + s.length);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<uint32_t> prefix(cuts.size());
    uint32_t crc = 0;
    for (size_t i = 1; i < cuts.size(); ++i) {
        if (rangeCrc) {
            uint32_t piece = 0;
            if (!rangeCrc(cuts[i - 1], cuts[i], &piece))
                return false;
            crc = UpgradeCrcJoin(crc, piece, cuts[i] - cuts[i - 1]);
            prefix[i] = crc;
            continue;
        }
        for (size_t at = cuts[i - 1]; at < cuts[i];) {
            const size_t len = std::min(kFirmwareChunk, cuts[i] - at);
            const uint8_t* p = bytes(at, len);
            if (!p)
                return false;
            crc = UpgradeCrc(crc, p, len);
            at += len;
        }
        prefix[i] = crc;
    }
    const auto at = [&](size_t point) {
        return prefix[size_t(std::lower_bound(cuts.begin(), cuts.end(), point) - cuts.begin())];
    };
    // The check word of a to b from 0: the one of 0 to b, less what 0 to a left in the
    // register after b - a more bytes.
    const auto of = [&](size_t a, size_t b) { return at(b) ^ UpgradeCrcJoin(at(a), 0, b - a); };
    // The file's check word: bytes 0 to 4, then 8 to the end.
    if (UpgradeCrcJoin(at(4), of(8, size), size - 8) != U32(start.data() + 4))
        return false;
    if (sectionCrcs) {
        sectionCrcs->clear();
        for (const FirmwareSection& s : out)
            sectionCrcs->push_back(of(s.position, size_t(s.position) + s.length));
    }
    sections->swap(out);
    if (head)
        head->swap(start);
    return true;
}

bool ReadFirmwareSections(const uint8_t* file, size_t size, std::vector<FirmwareSection>* sections,
                          std::vector<uint32_t>* sectionCrcs)
{
    if (!file)
        return false;
    return ReadFirmwareSections([file](size_t offset, size_t) { return file + offset; }, size, nullptr, sections,
                                sectionCrcs);
}

bool ForEachCameraRecord(const uint8_t* body, uint32_t length, const std::function<void(const uint8_t*)>& each)
{
    if (!body || length < 4)
        return false;
    const uint32_t rec = uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
    // A shorter record would be read past its end.
    if (rec < kCameraRecordMin || rec > length)
        return false;
    for (uint32_t off = 0; length - off >= rec; off += rec)
        each(body + off);
    return true;
}

}  // namespace bvnet

/*
 * Turns an MP4 file into frame records, a head followed by a payload, from one of two layouts.
 * Opening walks the box tree, then either pairs the sample tables with the stored frame heads
 * (m_own) or scans the movie fragments into flat sample lists (m_fragmented). Own files are read
 * by position: m_pos names the offset where the next sample starts, whichever track it belongs to,
 * so a seek mostly just moves m_pos. Fragmented files are read through one cursor per track, lower
 * file offset first. The track and trex pointers point into the box tree, so they are valid only
 * between a successful open and the next close.
 */
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"

#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/atom_codec.h"

#include <algorithm>
#include <cstring>

using namespace bvrec;

namespace {


// Gives the node that can parse a box of type t, or null for a type that is not handled. Null is
// no error: the walker then jumps over the box by its size.
std::unique_ptr<atom_basic> makeBox(mp4file &f, const char *t, atom_trak *trak)
{
    auto is = [t](const char *n) { return std::memcmp(t, n, 4) == 0; };
    if (is("moov") || is("mdia") || is("minf") || is("dinf") || is("stbl") || is("mvex"))
        return std::unique_ptr<atom_basic>(new atom_container(f, t));
    // The kind and the other values are placeholders until the boxes inside the trak have been
    // read. do_after_read_all passes over a trak that is neither video nor audio by then.
    if (is("trak"))
        return std::unique_ptr<atom_basic>(new atom_trak(f, BV_TRAK_NONE, 0, 0, 0, 0, nullptr));
    if (is("tkhd"))
        return std::unique_ptr<atom_basic>(new atom_tkhd(f, trak));
    if (is("mdhd"))
        return std::unique_ptr<atom_basic>(new atom_mdhd(f, trak));
    if (is("hdlr"))
        return std::unique_ptr<atom_basic>(new atom_hdlr(f, trak));
    if (is("stsd"))
        return std::unique_ptr<atom_basic>(new atom_stsd(f, trak));
    if (is("stts"))
        return std::unique_ptr<atom_basic>(new atom_stts(f, trak));
    if (is("stss"))
        return std::unique_ptr<atom_basic>(new atom_stss(f, trak));
    if (is("stsc"))
        return std::unique_ptr<atom_basic>(new atom_stsc(f, trak));
    if (is("stsz"))
        return std::unique_ptr<atom_basic>(new atom_stsz(f, trak));
    // Both chunk offset tables share one class whose constructor takes no type, so the tag found
    // in the file is set afterwards. The tag matters because co64 holds 64-bit offsets and stco
    // 32-bit ones.
    if (is("stco") || is("co64")) {
        auto *b = new atom_stco(f, trak);
        b->set_type(t);
        return std::unique_ptr<atom_basic>(b);
    }
    if (is("trex"))
        return std::unique_ptr<atom_basic>(new atom_trex(f));
    if (is("free"))
        return std::unique_ptr<atom_basic>(new atom_free(f));
    // These become plain nodes so that they can still be looked up in the tree; do_after_read_all
    // needs to find mdat, for instance.
    if (is("ftyp") || is("mvhd") || is("vmhd") || is("smhd") || is("mdat"))
        return std::unique_ptr<atom_basic>(new atom_basic(f, t));
    return nullptr;
}

}  // namespace

// Walks sibling boxes one header at a time, and each node's own read takes care of what is inside
// it. Fewer than 8 bytes left before `end` counts as a normal end, so trailing padding does no
// harm.
int mp4_read_atoms(atom_basic *parent, mp4file &file, int64_t end, atom_trak *trak, bool *fragmented)
{
    for (;;) {
        const int64_t pos = file.ftell();
        if (pos < 0 || end - pos < 8)
            return 0;
        uint8_t h[16];
        if (file.read(h, 8) != 1)
            return 0;
        uint64_t size = bvrec::rd32be(h);
        char type[5] = {};
        std::memcpy(type, h + 4, 4);
        int hdr = 8;
        // A 32-bit size of 1 announces a 64-bit size after the type, which makes the header 16
        // bytes long.
        if (size == 1) {
            if (end - pos < 16 || file.read(h + 8, 8) != 1)
                return -1;
            size = bvrec::rd64be(h + 8);
            hdr = 16;
        }
        // No node is made here, so an empty 8-byte "free" placeholder stays out of the tree and
        // cannot be mistaken for the private data box when "free" is looked up later.
        if (size == 8 && hdr == 8)
            continue;  // an empty box
        // The size counts the header too, so anything smaller could not move the walk forward.
        // This also turns down size 0.
        if (size < uint64_t(hdr))
            return -1;
        const bool isMdat = std::memcmp(type, "mdat", 4) == 0;
        // The size is capped before it becomes signed. A 64-bit size of 2^63 would otherwise turn
        // negative and put boxEnd before pos.
        int64_t boxEnd = pos + int64_t(std::min<uint64_t>(size, uint64_t(INT64_MAX / 2)));
        if (boxEnd > end) {
            if (!isMdat)
                return -1;  // a box that claims more than its parent holds
            boxEnd = end;   // media data cut short: what is there is still the media data
        }
        // Only the root has no parent, so this matches at top level alone. The position goes back
        // to the start of the moof header because open takes it from ftell as the place where the
        // fragment scan begins.
        if (!parent->parent && std::memcmp(type, "moof", 4) == 0) {
            if (fragmented)
                *fragmented = true;
            file.fseek(pos, SEEK_SET);
            return 0;
        }
        auto box = makeBox(file, type, trak);
        if (box) {
            // file_pos is the first payload byte, behind the 8 or 16 byte header. The stored size
            // saturates at 0xFFFFFFFF for larger boxes, so it is not exact for them.
            atom_basic *b = parent->append(std::move(box));
            b->file_pos = uint64_t(pos + hdr);
            b->size = uint32_t(std::min<uint64_t>(size, 0xFFFFFFFFu));
            const uint64_t payload = uint64_t(boxEnd - pos - hdr);
            // Media data holds samples, not boxes, so mdat is never handed to read. A payload
            // above 32 bits is left unread as well, since read takes a uint32_t.
            if (!isMdat && payload <= 0xFFFFFFFFu) {
                // Boxes below a trak must fill in that trak; everywhere else the track handed in
                // is passed on unchanged.
                atom_trak *forChildren = b->is("trak") ? static_cast<atom_trak *>(b) : trak;
                b->read(uint32_t(payload), forChildren);
            }
        }
        // Seeking to the computed end, whatever read consumed, keeps the walk in step when a box
        // is unknown, only partly parsed or longer than its reader expects.
        if (file.fseek(boxEnd, SEEK_SET) != 0)
            return -1;
    }
}

mp4_demuxer::mp4_demuxer() { m_file.read_mode = true; }

mp4_demuxer::~mp4_demuxer() { close(); }

// Puts the object back to its initial reading state, so open can start with it. The trak and trex
// pointers refer to nodes owned by m_root and have to be cleared together with the tree.
void mp4_demuxer::close()
{
    if (m_root) {
        m_root->delete_child_atom();
        m_root.reset();
    }
    m_fragmented = m_own = false;
    m_video = OwnTrack();
    m_audio = OwnTrack();
    m_keys.clear();
    // True means that no frame is waiting to be marked decode-only, which is the normal state.
    m_firstFrameShown = m_startAtSecond = true;
    m_pendingJump = 0;
    m_pos = 0;
    m_frameRate = 0;
    m_vsamples.clear();
    m_asamples.clear();
    m_vcur = m_acur = 0;
    m_vtrex = m_atrex = nullptr;
    m_file.close();
}

// Returns 0 with the position back at the start, -5 if the four bytes "IMKH" occur at any offset
// within the first 64 bytes, or -1 if reading fails. A file shorter than 64 bytes is searched as
// far as it goes.
int mp4_demuxer::get_mp4_file_type()
{
    uint8_t head[64] = {};
    const int n = int(std::min<int64_t>(64, m_fileSize));
    if (n > 0 && m_file.read(head, n) != 1)
        return -1;
    for (int i = 0; i + 4 <= n; ++i)
        if (std::memcmp(head + i, "IMKH", 4) == 0)
            return -5;
    return m_file.fseek(0, SEEK_SET);
}

int mp4_demuxer::open(const char *path) { return open(path, {}); }

int mp4_demuxer::open(const char *path, std::vector<mp4file::Patch> patches)
{
    close();
    m_file.read_mode = true;
    const int rc = m_file.open(path, true);
    if (rc != 0)
        return rc;
    // The patches must be in place before the first read, so that the type check and the box walk
    // already see the patched bytes.
    if (!patches.empty())
        m_file.set_patches(std::move(patches));
    m_fileSize = m_file.size();
    const int type = get_mp4_file_type();
    if (type != 0) {
        close();
        return type;
    }
    m_root.reset(new atom_basic(m_file, nullptr));
    if (mp4_read_atoms(m_root.get(), m_file, m_fileSize, nullptr, &m_fragmented) != 0 && !m_fragmented) {
        close();
        return -1;
    }
    if (m_fragmented)
        m_moofStart = m_file.ftell();
    const int res = do_after_read_all(m_fileSize);
    if (res != 0)
        close();
    return res;
}

// Chooses the tracks and decides which layout the file has. A video track is required and audio is
// optional; if several tracks share a kind, the last one is used.
int mp4_demuxer::do_after_read_all(int64_t fileSize)
{
    std::vector<atom_basic *> traks;
    m_root->find_all_child_atom("trak", traks);
    atom_trak *video = nullptr, *audio = nullptr;
    for (atom_basic *b : traks) {
        auto *t = static_cast<atom_trak *>(b);
        if (t->kind == BV_TRAK_VIDEO)
            video = t;
        else if (t->kind == BV_TRAK_AUDIO)
            audio = t;
    }
    if (!video)
        return -1;
    m_video.trak = video;
    m_audio.trak = audio;
    auto *freeBox = static_cast<atom_free *>(m_root->find_child_atom("free"));
    // Stored frame heads mark an own file, but a moof takes precedence: a fragmented file goes the
    // other way even if it has such a box.
    if (freeBox && !freeBox->entries.empty() && !m_fragmented) {
        // The first non-empty entry for a track wins. Its bytes are moved out, so the node in the
        // tree no longer holds them.
        for (auto &e : freeBox->entries) {
            if (e.track_id == video->track_id && m_video.records.empty())
                m_video.records = std::move(e.data);
            else if (audio && e.track_id == audio->track_id && m_audio.records.empty())
                m_audio.records = std::move(e.data);
        }
        // Every video sample needs a whole 48-byte record: 100 samples need 4800 bytes, and 4799
        // would give only 99 records and fail. Audio may have fewer, because count() stops at the
        // shorter of the two lists.
        if (m_video.records.empty() || m_video.records.size() / 48 < video->read_index.size())
            return -1;
        // Every sample must lie inside the file.
        for (OwnTrack *t : {&m_video, &m_audio})
            if (t->trak)
                for (const read_sample &s : t->trak->read_index)
                    if (s.offset + s.size > uint64_t(fileSize))
                        return -1;
        atom_basic *mdat = m_root->find_child_atom("mdat");
        if (!mdat)
            return -1;
        m_own = true;
        const size_t n = m_video.count();
        size_t k = 0;
        for (size_t i = 0; i < n; ++i) {
            const char t = frameType(m_video.record(i));
            if (t == 'I' || t == 'V')
                ++k;
        }
        auto *stss = static_cast<atom_stss *>(video->find_child_atom("stss"));
        uint64_t lastI = 0;
        if (stss && stss->entries.size() == k) {
            for (uint32_t s : stss->entries) {
                if (s == 0 || s > n)
                    return -1;
                const uint64_t off = video->read_index[s - 1].offset;
                m_keys.push_back({frameTime(m_video.record(s - 1)), off, off, 0});
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const char t = frameType(m_video.record(i));
                const uint64_t off = video->read_index[i].offset;
                if (t == 'I') {
                    lastI = off;
                    m_keys.push_back({frameTime(m_video.record(i)), off, off, 0});
                } else if (t == 'V') {
                    m_keys.push_back({frameTime(m_video.record(i)), off, lastI ? lastI : off, 0});
                }
            }
        }
        // Reading begins at the lower of the two tracks' first offsets, because read_own finds
        // samples only by an exact match with m_pos.
        m_pos = n ? video->read_index[0].offset : mdat->file_pos;
        if (audio && m_audio.count() && audio->read_index[0].offset < m_pos)
            m_pos = audio->read_index[0].offset;
        return 0;
    }
    if (!m_fragmented)
        return -1;  // a plain MP4 of another program: no frame heads to rebuild frames from
    // The trex boxes hold the per-track defaults that fragments fall back on. The video one is
    // mandatory; a missing audio one fails the parse only when a fragment of that track turns up.
    std::vector<atom_basic *> trexes;
    m_root->find_all_child_atom("trex", trexes);
    for (atom_basic *b : trexes) {
        auto *x = static_cast<atom_trex *>(b);
        if (!x->valid)
            continue;
        if (x->track_id == video->track_id)
            m_vtrex = x;
        else if (audio && x->track_id == audio->track_id)
            m_atrex = x;
    }
    if (!m_vtrex)
        return -1;
    return parse_fmp4_file(m_moofStart, fileSize);
}

// Scans the fragments as a flat run of boxes. For moof and traf only the header is stepped over,
// so their children come up next in the same loop, while other boxes are skipped whole. The
// current track, its defaults and the decode times are therefore running state, and box order
// matters.
int mp4_demuxer::parse_fmp4_file(int64_t start, int64_t fileSize)
{
    atom_trak *video = m_video.trak, *audio = m_audio.trak;
    int64_t pos = start, moofStart = start, lastRunEnd = start;
    uint32_t curTrack = 0;
    bool haveTfhd = false;
    uint64_t base = 0;
    uint32_t defDuration = 0, defSize = 0, defFlags = 0;
    // Index 0 is video and 1 is audio. The times are in track ticks and run on from one fragment
    // to the next unless a tfdt sets them anew.
    uint64_t decodeTime[2] = {0, 0};
    std::vector<uint8_t> buf;
    auto isVideoTrack = [video](uint32_t id) { return id == video->track_id; };
    // Clears both lists so that a failed parse leaves no partial samples behind. The plain breaks
    // out of the loop differ: they keep what was gathered so far.
    auto fail = [this]() {
        m_vsamples.clear();
        m_asamples.clear();
        return -1;
    };
    while (pos + 8 <= fileSize) {
        uint8_t h[16];
        if (m_file.fseek(pos, SEEK_SET) != 0 || m_file.read(h, 8) != 1)
            break;
        uint64_t size = bvrec::rd32be(h);
        int hdr = 8;
        if (size == 1) {
            if (pos + 16 > fileSize || m_file.read(h + 8, 8) != 1)
                return fail();
            size = bvrec::rd64be(h + 8);
            hdr = 16;
        }
        if (size < uint64_t(hdr) || size > uint64_t(fileSize - pos)) {
            if (size == 0 || size < uint64_t(hdr))
                return fail();
            break;  // cut off at the end
        }
        const char *t = reinterpret_cast<const char *>(h + 4);
        if (std::memcmp(t, "moof", 4) == 0) {
            moofStart = pos;
            base = uint64_t(pos);
            haveTfhd = false;
            pos += hdr;
            continue;
        }
        if (std::memcmp(t, "traf", 4) == 0) {
            pos += hdr;
            continue;
        }
        const bool tfhd = std::memcmp(t, "tfhd", 4) == 0, tfdt = std::memcmp(t, "tfdt", 4) == 0,
                   trun = std::memcmp(t, "trun", 4) == 0;
        if (tfhd || tfdt || trun) {
            const uint64_t payload = size - uint64_t(hdr);
            // Limits the buffer to 64 MiB, so a size field cannot demand an arbitrary allocation,
            // and keeps the length within the int that read takes.
            if (payload > (64u << 20))
                return fail();
            buf.resize(size_t(payload));
            if (payload && m_file.read(buf.data(), int(payload)) != 1)
                return fail();
            const uint8_t *p = buf.data();
            const size_t n = buf.size();
            if (n < 4)
                return fail();
            const uint32_t flags = bvrec::rd32be(p) & 0xFFFFFF;
            const uint8_t version = p[0];
            size_t at = 4;
            auto need = [&](size_t k) { return at + k <= n; };
            if (tfhd) {
                if (!need(4))
                    return fail();
                curTrack = bvrec::rd32be(p + at);
                at += 4;
                atom_trex *x = nullptr;
                if (curTrack == video->track_id)
                    x = m_vtrex;
                else if (audio && curTrack == audio->track_id)
                    x = m_atrex;
                else
                    return fail();
                if (!x)
                    return fail();
                defDuration = x->duration;
                defSize = x->sample_size;
                defFlags = x->flags;
                // An explicit 64-bit base in the box (0x1) wins over the flag that makes offsets
                // relative to the moof (0x20000).
                if (flags & 0x1) {
                    if (!need(8))
                        return fail();
                    base = bvrec::rd64be(p + at);
                    at += 8;
                } else {
                    base = (flags & 0x20000) ? uint64_t(moofStart) : uint64_t(lastRunEnd);
                }
                // The optional fields follow in this fixed order. The sample description index is
                // not used, yet `at` has to pass it or the later fields would be read from the
                // wrong place.
                if (flags & 0x2) at += 4;
                if (flags & 0x8) { if (!need(4)) return fail(); defDuration = bvrec::rd32be(p + at); at += 4; }
                if (flags & 0x10) { if (!need(4)) return fail(); defSize = bvrec::rd32be(p + at); at += 4; }
                if (flags & 0x20) { if (!need(4)) return fail(); defFlags = bvrec::rd32be(p + at); at += 4; }
                haveTfhd = true;
            } else if (tfdt) {
                const int k = curTrack == video->track_id ? 0 : 1;
                if (version != 0 && need(8))
                    decodeTime[k] = bvrec::rd64be(p + at);
                else if (need(4))
                    decodeTime[k] = bvrec::rd32be(p + at);
            } else if (haveTfhd) {
                // A run counts only after a tfhd in the same moof, since track, base and defaults
                // come from there; otherwise it is ignored.
                if (!need(4))
                    return fail();
                const uint32_t count = bvrec::rd32be(p + at);
                at += 4;
                int64_t dataOffset = 0;
                uint32_t firstFlags = 0;
                bool haveFirst = false;
                if (flags & 0x1) { if (!need(4)) return fail(); dataOffset = int32_t(bvrec::rd32be(p + at)); at += 4; }
                if (flags & 0x4) { if (!need(4)) return fail(); firstFlags = bvrec::rd32be(p + at); haveFirst = true; at += 4; }
                const size_t per = ((flags & 0x100) ? 4 : 0) + ((flags & 0x200) ? 4 : 0) + ((flags & 0x400) ? 4 : 0) +
                                   ((flags & 0x800) ? 4 : 0);
                // Checks the whole table once, which is what lets the loop below read without
                // further bounds checks. With flags 0x300 each sample takes 8 bytes, so 800 bytes
                // left allow at most 100 samples. Dividing instead of multiplying avoids overflow
                // for a huge count.
                if (per && count > (n - at) / per)
                    return fail();
                // Without a per-sample table the count is only believable as far as the file
                // can hold that many samples of the default size; empty samples hold nothing.
                if (!per && (defSize == 0 || count > uint64_t(fileSize) / defSize))
                    return fail();
                // Caps the whole list across all runs, so many small runs cannot together collect
                // more samples than the file has bytes.
                if ((isVideoTrack(curTrack) ? m_vsamples : m_asamples).size() + count > uint64_t(fileSize))
                    return fail();
                const bool isVideo = isVideoTrack(curTrack);
                const int k = isVideo ? 0 : 1;
                // The data offset is signed. Unsigned wraparound gives the right sum for a
                // negative one: base 1000 with offset -8 yields 992.
                uint64_t off = base + uint64_t(dataOffset);
                auto &list = isVideo ? m_vsamples : m_asamples;
                for (uint32_t i = 0; i < count; ++i) {
                    // The first-sample flags override the defaults, and below also the per-sample
                    // flags, for sample 0 only. This is how a run marks just its first frame as a
                    // key frame.
                    uint32_t d = defDuration, s = defSize, f = (i == 0 && haveFirst) ? firstFlags : defFlags;
                    if (flags & 0x100) { d = bvrec::rd32be(p + at); at += 4; }
                    if (flags & 0x200) { s = bvrec::rd32be(p + at); at += 4; }
                    if (flags & 0x400) { f = bvrec::rd32be(p + at); at += 4; if (i == 0 && haveFirst) f = firstFlags; }
                    if (flags & 0x800) at += 4;
                    if (off + s > uint64_t(fileSize))
                        return fail();
                    // A video sample is a key frame if it is neither marked non-sync (0x10000) nor
                    // as depending on others (0x1000000). Flags 0x2000000 give a key frame and
                    // 0x1010000 do not. Audio samples always count as keys.
                    const bool key = !isVideo || !(f & 0x10000 || f & 0x1000000);
                    list.push_back({off, decodeTime[k], s, key});
                    // Added after the push, so each sample carries its own start time. Composition
                    // offsets (0x800) are skipped, which makes these decode times.
                    decodeTime[k] += d;
                    off += s;
                }
                lastRunEnd = int64_t(off);
            }
        }
        pos += int64_t(size);
    }
    atom_trak *v = video;
    if (m_vsamples.empty() || v->read_format == -1 || v->media_timescale == 0 || v->read_width == 0 || v->read_height == 0)
        return fail();
    if (audio && (m_asamples.empty() || audio->read_format == -1 || audio->media_timescale == 0 || audio->sample_rate == 0 ||
                  audio->read_channels == 0)) {
        // An audio track that cannot be described is left out rather than failing the video.
        m_asamples.clear();
    }
    // Converts ticks to microseconds, rounding to nearest: 3003 ticks at 90000 per second become
    // 33367. The 128-bit product cannot overflow, and the checks above have ruled out a timescale
    // of zero for the lists converted.
    auto toUs = [](std::vector<FragSample> &l, uint32_t ts) {
        for (auto &s : l)
            s.time = uint64_t(((unsigned __int128)s.time * 1000000u + ts / 2) / ts);
    };
    toUs(m_vsamples, v->media_timescale);
    if (audio && !m_asamples.empty())
        toUs(m_asamples, audio->media_timescale);
    const uint64_t lastT = m_vsamples.back().time;
    // An average, taken against the start time of the last sample: 100 frames 40 ms apart end at
    // 3960000 us and give 25. It stays 0 when the last time is 0.
    m_frameRate = lastT ? uint32_t(uint64_t(m_vsamples.size()) * 1000000u / lastT) : 0;
    return 0;
}

// Succeeds only if the whole range lies within the file and was read. It seeks every time, so
// callers need not care where the file position was left.
bool mp4_demuxer::read_at(uint64_t offset, uint8_t *dst, uint32_t len)
{
    if (offset + len > uint64_t(m_fileSize))
        return false;
    return m_file.fseek(int64_t(offset), SEEK_SET) == 0 && m_file.read(dst, int(len)) == 1;
}

// `size` is the buffer capacity on entry and the record length on success. The stored head is
// copied first, the sample is read right behind it, and for NAL codecs its length prefixes are
// turned into start codes in place.
int mp4_demuxer::read_own_video(size_t i, uint8_t *frame, int &size)
{
    const read_sample &s = m_video.trak->read_index[i];
    if (uint64_t(s.size) + kFrameHeadLen > uint64_t(size))
        return -1;
    std::memcpy(frame, m_video.record(i), kFrameHeadLen);
    if (!read_at(s.offset, frame + kFrameHeadLen, s.size))
        return -1;
    // A damaged length ends the sample's units there; the samples after it still play.
    const uint32_t produced =
        isNalCodec(frameCodec(frame)) ? bv_unparse_nal_units_in_place(frame + kFrameHeadLen, s.size) : s.size;
    // Cursor and position move on before the test for an empty result. Otherwise the loop in
    // ReadFrame would meet the same sample again without end.
    m_video.cursor = i + 1;
    m_pos = s.offset + s.size;
    if (produced == 0 && s.size != 0)
        return 1;  // nothing whole in it: no frame (an empty payload would be a control record)
    wr32le(frame + fh::Length, produced);
    // Applies to one video frame only: the flag is set again at once, so the frames after it are
    // shown normally.
    if (!m_firstFrameShown) {
        markDecodeOnly(frame);
        m_firstFrameShown = true;
    }
    size = int(produced) + kFrameHeadLen;
    return 0;
}

int mp4_demuxer::read_own_audio(size_t i, uint8_t *frame, int &size)
{
    if (i >= m_audio.count())
        return -1;
    const read_sample &s = m_audio.trak->read_index[i];
    const uint8_t *rec = m_audio.record(i);
    // The 48 stored bytes reach beyond the frame head into the payload. Where the sample lacks its
    // leading header bytes they are taken from the record: up to byte 47 for codec 10, or up to
    // byte 44 if bytes 40 to 43 are 0, 1 and half the sample size. A 320-byte sample needs 160
    // there.
    int headPart = kFrameHeadLen;
    if (frameCodec(rec) == 10)
        headPart = 47;
    else if (rec[40] == 0 && rec[41] == 1 && rd16le(rec + 42) == s.size / 2)
        headPart = 44;
    if (uint64_t(s.size) + uint64_t(headPart) > uint64_t(size))
        return -1;
    std::memcpy(frame, rec, size_t(headPart));
    if (!read_at(s.offset, frame + headPart, s.size))
        return -1;
    // The stored length is replaced, because the payload now also includes the header bytes
    // recovered from the record.
    wr32le(frame + fh::Length, uint32_t(s.size + uint32_t(headPart - kFrameHeadLen)));
    size = int(s.size) + headPart;
    m_audio.cursor = i + 1;
    m_pos = s.offset + s.size;
    return 0;
}

// Returns 0 with one record, or -1 for the end as well as for errors. If the buffer is too small
// no cursor moves, so the same sample can be asked for again with a larger one.
int mp4_demuxer::ReadFrame(uint8_t *frame, int &size)
{
    if (!frame || size <= 0 || !m_root)
        return -1;
    if (m_own) {
        // A sample with nothing whole in it is stepped over.
        const int capacity = size;
        int rc;
        while ((rc = read_own(frame, size)) == 1)
            size = capacity;
        return rc;
    }
    if (m_fragmented) {
        const bool vLeft = m_vcur < m_vsamples.size(), aLeft = m_acur < m_asamples.size();
        if (!vLeft && !aLeft)
            return -1;
        // Reads the tracks in file order; on equal offsets video goes first.
        if (aLeft && (!vLeft || m_asamples[m_acur].offset < m_vsamples[m_vcur].offset))
            return read_frag_audio(frame, size);
        return read_frag_video(frame, size);
    }
    return -1;
}

// Each read leaves m_pos at the end of its sample, and the next sample of either track has to
// start exactly there. The two cursors are tried first, then a binary search; if no sample starts
// at m_pos the result is -1.
int mp4_demuxer::read_own(uint8_t *frame, int &size)
{
    const size_t nv = m_video.count(), na = m_audio.count();
    if (m_video.cursor < nv && m_video.trak->read_index[m_video.cursor].offset == m_pos)
        return read_own_video(m_video.cursor, frame, size);
    if (m_audio.cursor < na && m_audio.trak->read_index[m_audio.cursor].offset == m_pos)
        return read_own_audio(m_audio.cursor, frame, size);
    // After a seek: find the sample that starts here (offsets grow within a track).
    auto find = [this](const OwnTrack &t, size_t n) -> size_t {
        const auto &ri = t.trak->read_index;
        auto it = std::lower_bound(ri.begin(), ri.begin() + long(n), m_pos,
                                   [](const read_sample &s, uint64_t p) { return s.offset < p; });
        return (it != ri.begin() + long(n) && it->offset == m_pos) ? size_t(it - ri.begin()) : n;
    };
    const size_t vi = find(m_video, nv);
    if (vi < nv) {
        const int rc = read_own_video(vi, frame, size);
        // The frame found was the reference of a seek, so reading goes on at the wanted frame and
        // skips what lies between. A result of 1 counts too: a reference with nothing whole in it
        // still hands over to the target.
        if (rc >= 0 && m_pendingJump) {
            m_pos = m_pendingJump;
            m_pendingJump = 0;
        }
        return rc;
    }
    if (m_audio.trak) {
        const size_t ai = find(m_audio, na);
        if (ai < na)
            return read_own_audio(ai, frame, size);
    }
    return -1;
}

// Builds a complete record, since fragmented files carry no stored heads: parameter sets for key
// frames, then the sample, then a fresh head. Codec 4 gets neither parameter sets nor start codes.
int mp4_demuxer::read_frag_video(uint8_t *frame, int &size)
{
    const FragSample &s = m_vsamples[m_vcur];
    atom_trak *v = m_video.trak;
    static const uint8_t codecs[3] = {2, 8, 4};
    if (v->read_format < 0 || v->read_format > 2)
        return -1;
    const uint8_t codec = codecs[v->read_format];
    std::vector<uint8_t> params;
    // Parameter sets live in the sample entry of such files; a key frame needs them in band.
    if (s.key && codec != 4)
        params = v->config_prefix;
    const uint64_t total = uint64_t(s.size) + params.size();
    if (total + kFrameHeadLen > uint64_t(size))
        return -1;
    uint8_t *payload = frame + kFrameHeadLen;
    if (!params.empty())
        std::memcpy(payload, params.data(), params.size());
    if (!read_at(s.offset, payload + params.size(), s.size))
        return -1;
    uint8_t *sample = payload + params.size();
    // A sample that already begins with a start code is left as it is; any other has its length
    // prefixes converted in place.
    const bool startCode = s.size >= 4 && sample[0] == 0 && sample[1] == 0 && sample[2] == 0 && sample[3] == 1;
    if (codec != 4 && !startCode && !bv_write_mp4_to_annexb(sample, s.size))
        return -1;
    // Zeroed first, so head fields not set below are 0 and not leftovers from the caller's buffer.
    std::memset(frame, 0, kFrameHeadLen);
    std::memcpy(frame, "BvFm", 4);
    frame[fh::Type] = s.key ? 'I' : 'P';
    frame[fh::Codec] = codec;
    wr32le(frame + fh::Number, uint32_t(m_vcur));
    wr32le(frame + fh::Length, uint32_t(total));
    wr64le(frame + fh::Time, s.time);
    wr64le(frame + fh::Stamp, s.time);
    wr16le(frame + fh::Width, uint16_t(v->read_width));
    wr16le(frame + fh::Height, uint16_t(v->read_height));
    frame[fh::Fps] = uint8_t(std::min<uint32_t>(m_frameRate, 255));
    size = int(total) + kFrameHeadLen;
    ++m_vcur;
    return 0;
}

// Puts a 7-byte ADTS header before the raw AAC sample, filled from the values read for the track.
int mp4_demuxer::read_frag_audio(uint8_t *frame, int &size)
{
    const FragSample &s = m_asamples[m_acur];
    atom_trak *a = m_audio.trak;
    if (a->read_format != 3)
        return -1;
    const uint32_t frameLen = s.size + 7;
    // The limits are the widths of the ADTS fields: 2 bits for the profile, 4 for the sampling
    // index, 3 for the channels and 13 for the length. A larger value would spill into
    // neighbouring fields in the shifts below.
    if (a->aac_profile > 3 || a->aac_profile < 0 || a->sampling_index > 15 || a->channel_config > 7 || frameLen > 8191)
        return -1;
    if (uint64_t(frameLen) + kFrameHeadLen > uint64_t(size))
        return -1;
    uint8_t *adts = frame + kFrameHeadLen;
    adts[0] = 0xFF;
    adts[1] = 0xF1;  // MPEG-4, layer 0, no CRC
    // With profile 1, sampling index 3, 2 channels and a 200-byte sample, frameLen is 207 and
    // bytes 2 to 5 become 0x4C, 0x80, 0x19 and 0xFF. The length counts the header itself.
    adts[2] = uint8_t((a->aac_profile << 6) | (a->sampling_index << 2) | (a->channel_config >> 2));
    adts[3] = uint8_t(((a->channel_config & 3) << 6) | (frameLen >> 11));
    adts[4] = uint8_t(frameLen >> 3);
    adts[5] = uint8_t(((frameLen & 7) << 5) | 0x1F);
    adts[6] = 0xFC;
    if (!read_at(s.offset, adts + 7, s.size))
        return -1;
    std::memset(frame, 0, kFrameHeadLen);
    std::memcpy(frame, "BvFm", 4);
    frame[fh::Type] = 'A';
    frame[fh::Codec] = 10;
    wr32le(frame + fh::Number, uint32_t(m_acur));
    wr32le(frame + fh::Length, frameLen);
    wr64le(frame + fh::Time, s.time);
    wr64le(frame + fh::Stamp, s.time);
    wr32le(frame + fh::SampleRate, uint32_t(a->sample_rate));
    frame[fh::AudioChannels] = uint8_t(a->read_channels);
    frame[fh::AudioBits] = uint8_t(a->read_sample_bits);
    wr16le(frame + fh::BlockSize, uint16_t(frameLen));
    size = int(frameLen) + kFrameHeadLen;
    ++m_acur;
    return 0;
}

// Goes to the first usable key frame at or after `time`, never to an earlier one. With keys at 0,
// 2000 and 4000, a seek to 2001 lands on 4000, and one to 4001 gives -1 and leaves the position
// alone.
int mp4_demuxer::SeekByTime(uint64_t time)
{
    if (m_own) {
        for (const KeyEntry &k : m_keys) {
            if (k.time < time || k.flag)
                continue;
            if (k.offset == k.ref) {
                m_pos = k.offset;
                m_pendingJump = 0;
            } else {
                m_pos = k.ref;
                m_pendingJump = k.offset;
                m_firstFrameShown = false;
            }
            return 0;
        }
        return -1;
    }
    if (m_fragmented) {
        for (size_t i = 0; i < m_vsamples.size(); ++i) {
            if (!m_vsamples[i].key || m_vsamples[i].time < time)
                continue;
            m_vcur = i;
            const uint64_t off = m_vsamples[i].offset;
            // The number of audio samples lying before the key frame serves as the new audio
            // index, which relies on audio offsets growing through the list.
            m_acur = size_t(std::count_if(m_asamples.begin(), m_asamples.end(),
                                          [off](const FragSample &s) { return s.offset < off; }));
            return 0;
        }
    }
    return -1;
}

int mp4_demuxer::GetTimeRange(uint64_t &first, uint64_t &last)
{
    if (m_own && m_video.count()) {
        const size_t n = m_video.count();
        first = frameTime(m_video.record(0));
        last = frameTime(m_video.record(n - 1));
        // With a V frame in second place the range starts there, and this query changes state: the
        // next video frame read is marked decode-only, and seeks pass over the first key entry. It
        // therefore belongs before the first ReadFrame.
        if (n >= 2 && frameType(m_video.record(1)) == 'V') {
            first = frameTime(m_video.record(1));
            m_firstFrameShown = m_startAtSecond = false;
            if (!m_keys.empty())
                m_keys.front().flag = 1;
        }
        return 0;
    }
    if (m_fragmented && !m_vsamples.empty()) {
        first = 0;
        last = m_vsamples.back().time;
        return 0;
    }
    return -1;
}

int mp4_demuxer::GetKeyFrameCount()
{
    // Includes a first entry that GetTimeRange has flagged, although seeks pass over it.
    if (m_own)
        return int(m_keys.size());
    if (m_fragmented)
        return int(std::count_if(m_vsamples.begin(), m_vsamples.end(), [](const FragSample &s) { return s.key; }));
    return 0;
}

int mp4_demuxer::SeekByKeyFrameIndex(int index)
{
    if (index < 0)
        return -1;
    if (m_own) {
        if (size_t(index) >= m_keys.size())
            return -1;
        // The index is turned into a time, so a flagged first entry leads on to the next key
        // frame, and among entries with equal times the first usable one is taken.
        return SeekByTime(m_keys[size_t(index)].time);
    }
    if (m_fragmented) {
        int k = 0;
        // k advances only on key frames, so the index counts them from 0 just as for own files.
        for (const FragSample &s : m_vsamples)
            if (s.key && k++ == index)
                return SeekByTime(s.time);
    }
    return -1;
}

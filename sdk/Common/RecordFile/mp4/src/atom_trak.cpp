/*
 * Holds one track's samples and turns them into MP4 sample tables, and back. When writing,
 * update_samle_info appends a record per sample, build_chunks_write groups adjoining records into
 * chunks, and build_atoms creates the box tree whose write() methods serialise those records. The
 * chunks must be built before the stsc and stco boxes are written, because both skip samples whose
 * chunk_number is still 0. When reading, the table boxes keep their raw entries and
 * build_chunks_read joins them into one read_index entry per sample.
 */
#include "Common/RecordFile/mp4/src/atom_trak.h"

#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/RecordFile/mp4/src/atoms.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"

#include "Common/RecordFile/RecordFrameHead.h"

#include <algorithm>
#include <cstdint>

namespace {
// Limits how far a chunk may grow by joining samples; a single larger sample still gets a chunk of
// its own.
constexpr uint32_t kMaxChunkBytes = 0xFFFFF;
}  // namespace

uint64_t bv_rescale_up(uint64_t value, uint64_t to, uint64_t from)
{
    if (from == 0)
        return 0;  // a track without a time scale has no duration to speak of
    // The 128-bit product cannot overflow, and adding from - 1 rounds up: 1001 at 90000 to 1000
    // gives (1001000 + 89999) / 90000 = 12, where plain division gives 11.
    const unsigned __int128 num = (unsigned __int128)value * to + (from - 1);
    const unsigned __int128 r = num / from;
    return r > ~uint64_t(0) ? ~uint64_t(0) : uint64_t(r);
}

atom_trak::atom_trak(mp4file &f, int k, int c, uint32_t ts, int a, int b, mp4_muxer *w)
    : atom_basic(f, "trak"), kind(k), codec(c), timescale(ts), writer(w)
{
    // The meaning of a and b depends on the kind: width and height for video, channels and sample
    // bits for audio, where 0 falls back to 1 channel and 16 bits.
    if (k == BV_TRAK_VIDEO) {
        width = a;
        height = b;
    } else if (k == BV_TRAK_AUDIO) {
        channels = a ? a : 1;
        sample_bits = b ? b : 16;
    }
    // Track ids are handed out in order of construction, and only when writing; a track being read
    // gets its id from the tkhd box.
    if (w && !f.read_mode) {
        track_id = w->next_track_id++;
        config_prefix_size = 1024;
    }
}

void atom_trak::read(uint32_t payload, atom_trak *)
{
    // The children come first because the index is joined from the tables they hold.
    const int64_t end = int64_t(file_pos) + payload;
    mp4_read_atoms(this, file, end, this, nullptr);
    build_chunks_read();
}

void atom_trak::update_samle_info(uint64_t offset, uint32_t sz, int64_t dur, bool key, uint64_t time)
{
    if (samples.size() == samples.capacity())
        samples.reserve(samples.size() * 2 + 2048);
    // A negative duration means unknown: the sample repeats the one before it, or gets 0 if it is
    // the first.
    if (dur < 0)
        dur = samples.empty() ? 0 : samples.back().duration;
    sample_record r;
    r.offset = offset;
    r.duration = dur;
    r.time = time;
    r.size = sz;
    r.flags = key ? 1 : 2;
    samples.push_back(r);
    if (key)
        ++has_keyframes;
    ++sample_count;
    ++stored_samples;
    total_bytes += sz;
    // The track duration is kept as the sum of the sample durations, so code that changes a record
    // later has to adjust this too, as close_last_duration does.
    duration += dur;
}

// Fills in the last sample's duration when it is still 0, copying the sample before it, or using
// the fallback when there is just one sample. A duration already set is kept, so it is not added
// to the total twice.
void atom_trak::close_last_duration(int64_t fallback)
{
    if (samples.empty())
        return;
    sample_record &last = samples.back();
    if (last.duration != 0)
        return;
    const int64_t d = samples.size() >= 2 ? samples[samples.size() - 2].duration : fallback;
    last.duration = d;
    duration += d;
}

void atom_trak::add_extra_data(const uint8_t *bytes, uint32_t length, int)
{
    // Capacity grows in multiples of the current length, and a zero length is kept away from the
    // division. With an empty buffer and 100 bytes, (0 * 2 + 2048) * 100 = 204800 bytes are
    // reserved.
    if (private_data.size() + length > private_data.capacity() && length)
        private_data.reserve((private_data.size() / length * 2 + 2048) * length);
    private_data.insert(private_data.end(), bytes, bytes + length);
}

void atom_trak::build_chunks_write()
{
    // Runs once, so it belongs after the last sample: records added later would keep chunk_number
    // 0 and be missing from the chunk tables.
    if (chunk_count || samples.empty())
        return;
    size_t first = 0;
    samples[0].chunk_number = 1;
    samples[0].samples_in_chunk = 1;
    chunk_count = 1;
    uint64_t running = samples[0].size;
    for (size_t i = 1; i < samples.size(); ++i) {
        sample_record &s = samples[i];
        // A sample joins the chunk when it starts exactly where the previous one ended and the
        // size limit holds. Only the first record of a chunk carries its number and count: samples
        // at 0 (100 bytes), 100 (50 bytes) and 400 give chunk 1 with two samples and chunk 2 with
        // one.
        if (samples[first].offset + running == s.offset && running + s.size <= kMaxChunkBytes) {
            running += s.size;
            ++samples[first].samples_in_chunk;
        } else {
            s.chunk_number = samples[first].chunk_number + 1;
            s.samples_in_chunk = 1;
            first = i;
            ++chunk_count;
            running = s.size;
        }
    }
}

void atom_trak::build_atoms()
{
    // A track without samples gets no boxes, and a second call must not add the tree twice.
    if (samples.empty() || subtree_built)
        return;
    subtree_built = true;
    add<atom_tkhd>(file, this);
    auto *mdia = add<atom_container>(file, "mdia");
    mdia->add<atom_mdhd>(file, this);
    mdia->add<atom_hdlr>(file, this);
    auto *minf = mdia->add<atom_container>(file, "minf");
    if (kind == BV_TRAK_VIDEO)
        minf->add<atom_vmhd>(file);
    else
        minf->add<atom_smhd>(file);
    auto *dinf = minf->add<atom_container>(file, "dinf");
    dinf->add<atom_dref>(file);
    build_stbl_tag(minf);
}

void atom_trak::build_stbl_tag(atom_basic *minf)
{
    auto *stbl = minf->add<atom_container>(file, "stbl");
    auto *stsd = stbl->add<atom_stsd>(file, this);
    if (kind == BV_TRAK_AUDIO) {
        auto *entry = stsd->add<atom_audio>(file, this);
        if (codec == 10)
            entry->add<atom_esds>(file, this);
    } else if (codec == 4 || codec == 5) {
        // Motion JPEG: the JPEG sample entry players know, no configuration box.
        stsd->add<atom_video>(file, this, "jpeg");
    } else if (writer && !file.read_mode && writer->video_is_h264) {
        stsd->add<atom_video>(file, this, "avc1")->add<atom_avcC>(file, this);
    } else {
        stsd->add<atom_video>(file, this, "hvc1")->add<atom_hvcC>(file, this);
    }
    stbl->add<atom_stts>(file, this);
    // The table is left out when each sample is a key sample, since a missing stss means just
    // that; build_chunks_read follows the same rule.
    if (kind == BV_TRAK_VIDEO && has_keyframes > 0 && has_keyframes < sample_count)
        stbl->add<atom_stss>(file, this);
    stbl->add<atom_stsc>(file, this);
    stbl->add<atom_stsz>(file, this);
    stbl->add<atom_stco>(file, this);
}

// ---- sample tables: writing ----

void atom_stts::write()
{
    // Equal neighbouring durations collapse into one run: 40, 40, 40, 50 becomes (3, 40), (1, 50).
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (const auto &s : trak->samples) {
        const uint32_t d = uint32_t(s.duration);
        if (!runs.empty() && runs.back().second == d)
            ++runs.back().first;
        else
            runs.push_back({1, d});
    }
    begin_full(16 + 8 * runs.size(), 0, 0);
    own.u32(uint32_t(runs.size()));
    for (auto &r : runs) {
        own.u32(r.first);
        own.u32(r.second);
    }
    finish();
}

void atom_stss::write()
{
    // The size relies on has_keyframes matching the number of records with flag 1;
    // update_samle_info sets both together. Sample numbers in this table start at 1.
    begin_full(16 + 4 * size_t(trak->has_keyframes), 0, 0);
    own.u32(uint32_t(trak->has_keyframes));
    uint32_t n = 1;
    for (const auto &s : trak->samples) {
        if (s.flags & 1)
            own.u32(n);
        ++n;
    }
    finish();
}

void atom_stsc::write()
{
    std::vector<std::pair<uint32_t, uint32_t>> e;
    for (const auto &s : trak->samples) {
        if (s.chunk_number == 0)
            continue;
        // An entry holds until the next one, so it is needed only where the samples per chunk
        // change: chunks of 2, 2 and 1 samples give (1, 2), (3, 1).
        if (e.empty() || e.back().second != s.samples_in_chunk)
            e.push_back({s.chunk_number, s.samples_in_chunk});
    }
    begin_full(16 + 12 * e.size(), 0, 0);
    own.u32(uint32_t(e.size()));
    for (auto &x : e) {
        own.u32(x.first);
        own.u32(x.second);
        // Index of the sample description, matching the single entry that build_stbl_tag adds to
        // stsd.
        own.u32(1);
    }
    finish();
}

void atom_stsz::write()
{
    const auto &s = trak->samples;
    bool same = !s.empty();
    for (size_t i = 1; i < s.size() && same; ++i)
        same = s[i].size == s[0].size;
    begin_full(same ? 20 : 20 + 4 * s.size(), 0, 0);
    if (same) {
        // A zero in this field would announce a table of sizes, which is not written here.
        own.u32(s[0].size ? s[0].size : 1);
        own.u32(uint32_t(s.size()));
    } else {
        own.u32(0);
        own.u32(uint32_t(s.size()));
        for (const auto &x : s)
            own.u32(x.size);
    }
    finish();
}

void atom_stco::write()
{
    const auto &s = trak->samples;
    // Tests the last sample alone, which relies on offsets rising through the list. One offset at
    // or above 4 GiB switches the whole table to 64-bit entries.
    const bool wide = !s.empty() && s.back().offset + trak->offset_base >= (uint64_t(1) << 32);
    set_type(wide ? "co64" : "stco");
    begin_full(16 + (wide ? 8 : 4) * trak->chunk_count, 0, 0);
    own.u32(uint32_t(trak->chunk_count));
    for (const auto &x : s) {
        if (x.chunk_number == 0)
            continue;
        if (wide)
            own.u64(trak->offset_base + x.offset);
        else
            own.u32(uint32_t(trak->offset_base + x.offset));
    }
    finish();
}

// ---- sample tables: reading (every count checked against the payload) ----

void atom_stts::read(uint32_t payload, atom_trak *t)
{
    auto p = read_payload(payload);
    if (p.size() < 8 || !t)
        return;
    // The stated count is cut to what the payload can hold; the size check above keeps the
    // subtraction from wrapping.
    const uint32_t n = std::min<uint32_t>(bvrec::rd32be(&p[4]), uint32_t((p.size() - 8) / 8));
    entries.reserve(n);
    int64_t total = 0, dur = 0;
    // A damaged table can ask for more than 64 bits of time: the duration saturates instead.
    const auto add = [&dur](uint64_t x) {
        dur = x > uint64_t(INT64_MAX - dur) ? INT64_MAX : dur + int64_t(x);
    };
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t c = bvrec::rd32be(&p[8 + 8 * i]), d = bvrec::rd32be(&p[12 + 8 * i]);
        entries.push_back({c, d});
        // For (200, 3000), (1, 90000) the mean is 600000 / 200 = 3000, below 90000 / 10, so 3000
        // is added instead of 90000. The stored entry keeps its own value, and total > 100 also
        // rules out division by zero.
        if (i + 1 == n && n > 1 && c == 1 && total > 100 && dur / total < d / 10)
            add(uint64_t(dur / total));  // an outlier last duration (end of recording) counts as the mean
        else
            add(uint64_t(c) * d);
        total += c;
    }
    t->sample_count = int32_t(std::min<int64_t>(total, 0x7FFFFFFF));
    t->duration = dur;
}

void atom_stss::read(uint32_t payload, atom_trak *t)
{
    auto p = read_payload(payload);
    if (p.size() < 8 || !t)
        return;
    const uint32_t n = std::min<uint32_t>(bvrec::rd32be(&p[4]), uint32_t((p.size() - 8) / 4));
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        entries.push_back(bvrec::rd32be(&p[8 + 4 * i]));
    t->has_keyframes = int32_t(n);
}

void atom_stsc::read(uint32_t payload, atom_trak *)
{
    auto p = read_payload(payload);
    if (p.size() < 8)
        return;
    const uint32_t n = std::min<uint32_t>(bvrec::rd32be(&p[4]), uint32_t((p.size() - 8) / 12));
    entries.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        entries.push_back({bvrec::rd32be(&p[8 + 12 * i]), bvrec::rd32be(&p[12 + 12 * i])});
}

void atom_stsz::read(uint32_t payload, atom_trak *t)
{
    auto p = read_payload(payload);
    if (p.size() < 12)
        return;
    common_size = bvrec::rd32be(&p[4]);
    count = bvrec::rd32be(&p[8]);
    // With a common size there is no table to check the count against, so it is kept as stated and
    // build_chunks_read bounds it by the file length.
    if (common_size == 0) {
        count = std::min<uint32_t>(count, uint32_t((p.size() - 12) / 4));
        sizes.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            sizes.push_back(bvrec::rd32be(&p[12 + 4 * i]));
    }
    if (t)
        t->stored_samples = count;
}

void atom_stco::read(uint32_t payload, atom_trak *)
{
    auto p = read_payload(payload);
    if (p.size() < 8)
        return;
    const bool wide = is("co64");
    const size_t w = wide ? 8 : 4;
    const uint32_t n = std::min<uint32_t>(bvrec::rd32be(&p[4]), uint32_t((p.size() - 8) / w));
    offsets.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        offsets.push_back(wide ? bvrec::rd64be(&p[8 + 8 * i]) : bvrec::rd32be(&p[8 + 4 * i]));
}

void atom_trak::build_chunks_read()
{
    read_index.clear();
    auto *stts = static_cast<atom_stts *>(find_child_atom("stts"));
    auto *stss = static_cast<atom_stss *>(find_child_atom("stss"));
    auto *stsc = static_cast<atom_stsc *>(find_child_atom("stsc"));
    auto *stsz = static_cast<atom_stsz *>(find_child_atom("stsz"));
    auto *stco = static_cast<atom_stco *>(find_child_atom("stco"));
    if (!stco)
        stco = static_cast<atom_stco *>(find_child_atom("co64"));
    // Without these tables the index stays empty; stss alone is optional.
    if (!stts || !stsc || !stsz || !stco || stsc->entries.empty())
        return;
    // Every count is checked against the bytes that can hold it: a sample of the common size
    // takes that many bytes of the file, so no more of them fit than the file has room for.
    const uint64_t fileLen = uint64_t(std::max<int64_t>(file.read_length(), 0));
    uint64_t total = stsz->common_size ? std::min<uint64_t>(stsz->count, fileLen / stsz->common_size)
                                       : uint64_t(stsz->sizes.size());
    read_index.reserve(size_t(total));
    const uint32_t defType = kind == BV_TRAK_VIDEO ? 'P' : 'A';
    const bool haveStss = stss && !stss->entries.empty();
    // Key sample numbers normally start at 1 while s starts at 0; a table whose first entry is 0
    // is taken as counting from 0. So 1, 26 and 0, 25 mark the same samples.
    const uint32_t keyBase = (haveStss && stss->entries[0] > 0) ? 1 : 0;
    size_t nextKey = 0, stscAt = 0, sttsAt = 0;
    uint32_t takenFromStts = 0;
    uint64_t s = 0;
    for (size_t i = 0; i < stco->offsets.size() && s < total; ++i) {
        // Moves to the entry that starts at this chunk; with several for the same chunk the last
        // one counts.
        while (stscAt + 1 < stsc->entries.size() && stsc->entries[stscAt + 1].first == i + 1)
            ++stscAt;
        const uint32_t inChunk = stsc->entries[stscAt].second;
        uint64_t off = stco->offsets[i];
        for (uint32_t k = 0; k < inChunk && s < total; ++k, ++s) {
            read_sample r;
            if (!stss)
                r.type = 'I';
            else if (kind != BV_TRAK_VIDEO)
                r.type = defType;
            else if (haveStss && nextKey < stss->entries.size() && keyBase + s == stss->entries[nextKey]) {
                r.type = 'I';
                ++nextKey;
            } else
                r.type = 'P';
            r.size = stsz->common_size ? stsz->common_size : stsz->sizes[s];
            // Lowering total to s ends the outer loop as well as this one.
            if (off + r.size > fileLen) {
                total = s;  // a sample the file does not hold: the table ends here
                break;
            }
            r.offset = off;
            off += r.size;
            r.duration = sttsAt < stts->entries.size() ? stts->entries[sttsAt].second : 0;
            // The last entry is never left, so its delta also serves samples beyond the counts in
            // the table.
            if (sttsAt < stts->entries.size() && sttsAt + 1 < stts->entries.size() &&
                ++takenFromStts >= stts->entries[sttsAt].first) {
                ++sttsAt;
                takenFromStts = 0;
            }
            read_index.push_back(r);
        }
    }
}

#pragma once
// Every MP4 box is an atom_basic held in a tree that mirrors the box nesting of the file.
// Writing: write() prepares each box's own bytes, update_size() sizes the tree bottom-up,
// write_to_file() appends the boxes not yet written. Reading: the reader creates a box per
// header it meets and calls read() with the payload length.
#include "Common/RecordFile/mp4/src/mp4file.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class atom_trak;

// Big-endian serialisation into a box's own bytes.
struct byte_buffer
{
    std::vector<uint8_t> bytes;
    void reserve(size_t n) { bytes.reserve(n); }
    void clear() { bytes.clear(); }
    void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) { u8(v >> 8); u8(v); }
    void u24(uint32_t v) { u8(v >> 16); u8(v >> 8); u8(v); }
    void u32(uint32_t v) { u8(v >> 24); u8(v >> 16); u8(v >> 8); u8(v); }
    void u64(uint64_t v) { u32(uint32_t(v >> 32)); u32(uint32_t(v)); }
    void tag(const char *t) { put(t, 4); }
    void put(const void *p, size_t n)
    {
        const uint8_t *b = static_cast<const uint8_t *>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    size_t size() const { return bytes.size(); }
};

class atom_basic
{
public:
    atom_basic(mp4file &file, const char *type);
    virtual ~atom_basic();
    atom_basic(const atom_basic &) = delete;
    atom_basic &operator=(const atom_basic &) = delete;

    virtual void write();
    virtual void read(uint32_t payload, atom_trak *trak);

    void set_type(const char *type);
    uint32_t update_size();
    void write_to_file();
    atom_basic *find_child_atom(const char *type) const;
    void find_all_child_atom(const char *type, std::vector<atom_basic *> &out) const;
    void delete_child_atom();
    atom_basic *append(std::unique_ptr<atom_basic> child);
    template <typename T, typename... A> T *add(A &&...args)
    {
        return static_cast<T *>(append(std::unique_ptr<atom_basic>(new T(std::forward<A>(args)...))));
    }
    bool is(const char *t) const { return std::memcmp(type, t, 4) == 0; }

    mp4file &file;
    char type[5] = {};
    byte_buffer own;         // header and fields of this box alone
    bool has_own = false;
    int32_t own_len = 0;
    uint64_t file_pos = 0;
    bool written = false;
    uint32_t size = 0;
    atom_basic *parent = nullptr;
    std::vector<std::unique_ptr<atom_basic>> children;

protected:
    // Starts the own bytes with a size placeholder and the type (plus version and flags).
    void begin(size_t reserve);
    void begin_full(size_t reserve, uint8_t version, uint32_t flags);
    void finish();
    // Reads up to `payload` bytes of this box into memory (never past the payload).
    std::vector<uint8_t> read_payload(uint32_t payload, uint32_t limit = 64u << 20);
};

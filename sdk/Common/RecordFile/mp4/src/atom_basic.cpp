/*
 * Serialises and searches a tree of boxes. Output takes three passes that must run in order:
 * write() rebuilds a box's own bytes, update_size() sums the subtree and patches the total into
 * the header, and write_to_file() appends own bytes ahead of the children's. Derived boxes bracket
 * their fields with begin() or begin_full() and finish(), since only finish() publishes the bytes
 * to the later passes.
 */
#include "Common/RecordFile/mp4/src/atom_basic.h"

atom_basic::atom_basic(mp4file &f, const char *t) : file(f)
{
    if (t && *t)
        std::memcpy(type, t, 4);
}

atom_basic::~atom_basic() = default;

void atom_basic::set_type(const char *t) { std::memcpy(type, t, 4); }

void atom_basic::write()
{
    own.clear();
    has_own = false;
    // A typed box without fields counts 8 bytes for the header that write_to_file() makes up; an
    // untyped one groups its children at no cost.
    own_len = type[0] ? 8 : 0;
    for (auto &c : children)
        c->write();
}

void atom_basic::read(uint32_t, atom_trak *) {}

void atom_basic::begin(size_t reserve)
{
    own.clear();
    own.reserve(reserve);
    own.u32(0);
    own.tag(type);
}

void atom_basic::begin_full(size_t reserve, uint8_t version, uint32_t flags)
{
    begin(reserve);
    own.u8(version);
    own.u24(flags);
}

void atom_basic::finish()
{
    has_own = !own.bytes.empty();
    own_len = int32_t(own.size());
}

uint32_t atom_basic::update_size()
{
    uint32_t s = uint32_t(own_len);
    for (auto &c : children)
        s += c->update_size();
    size = s;
    if (has_own && own.size() >= 4) {
        own.bytes[0] = uint8_t(s >> 24);
        own.bytes[1] = uint8_t(s >> 16);
        own.bytes[2] = uint8_t(s >> 8);
        own.bytes[3] = uint8_t(s);
    }
    return s;
}

void atom_basic::write_to_file()
{
    if (written)
        return;
    // A box with no bytes of its own stays unmarked, so a later call still descends and appends
    // children added since.
    if (own_len != 0)
        written = true;
    file_pos = uint64_t(file.ftell());
    if (has_own) {
        file.write(own.bytes.data(), int(own.size()));
    } else if (own_len != 0) {
        uint8_t h[8] = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
        std::memcpy(h + 4, type, 4);
        file.write(h, 8);
    }
    for (auto &c : children)
        c->write_to_file();
}

atom_basic *atom_basic::find_child_atom(const char *t) const
{
    // Depth first: a child's whole subtree is searched before its next sibling.
    for (auto &c : children) {
        if (c->is(t))
            return c.get();
        if (atom_basic *deep = c->find_child_atom(t))
            return deep;
    }
    return nullptr;
}

void atom_basic::find_all_child_atom(const char *t, std::vector<atom_basic *> &out) const
{
    for (auto &c : children) {
        if (c->is(t))
            out.push_back(c.get());
        c->find_all_child_atom(t, out);
    }
}

void atom_basic::delete_child_atom()
{
    for (auto &c : children)
        c->delete_child_atom();
    children.clear();
}

atom_basic *atom_basic::append(std::unique_ptr<atom_basic> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

std::vector<uint8_t> atom_basic::read_payload(uint32_t payload, uint32_t limit)
{
    std::vector<uint8_t> buf;
    // Empty, oversized and failed reads look alike to the caller: an empty vector.
    if (payload == 0 || payload > limit)
        return buf;
    buf.resize(payload);
    if (file.read(buf.data(), int(payload)) != 1)
        buf.clear();
    return buf;
}

#include "platform/nrbf/reader.hpp"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/portable.hpp"

namespace orc::nrbf {

static_assert(std::endian::native == std::endian::little, "the reader copies Int32 values as they lie in the stream");

namespace {
constexpr int kMaxDepth = ReadBounds::kMaxDepth;
// Each record that carries an id takes at least this many bytes, so a stream of n bytes has fewer
// than n / kMinRecordBytes + 1 ids (the reference formatter numbers them from one counter).
constexpr std::size_t kMinRecordBytes = 5;
constexpr std::size_t kMaxIdLimit = std::size_t{1} << 28;
constexpr std::size_t kMaxKeptWords = std::size_t{1} << 16;
}  // namespace

// The first pass: walks the records in stream order, checks each one and fills the reader's
// entries, value words and id table. It runs over every byte of every save the game loads, so it
// reads through a cursor of its own and writes words into room made before the walk: a stream of
// n bytes has at most n words (every word takes at least one byte of the stream).
class Scanner {
public:
    Scanner(Reader& r, std::span<const std::uint8_t> bytes, const Schema& schema)
        : r_(r),
          begin_(bytes.data()),
          p_(bytes.data()),
          end_(bytes.data() + bytes.size()),
          schema_(schema),
          words_(r.words_.get()),
          w_(r.words_.get()) {}

    void Run() {
        Header();
        while (true) {
            std::size_t at = Pos();
            auto type = static_cast<RecordType>(Byte());
            switch (type) {
                case RecordType::Library: Library(); break;
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::ClassWithId: ClassRecord(type, at); break;
                case RecordType::BinaryArray: BinaryArray(); break;
                case RecordType::ArraySinglePrimitive: PrimitiveArray(); break;
                case RecordType::MessageEnd:
                    if (p_ != end_) FailAt(Pos(), "{} bytes follow the end record", Left());
                    return;
                case RecordType::Header: FailAt(at, "a second header record"); break;
                case RecordType::MemberReference:
                case RecordType::ObjectNull:
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    FailAt(at, "record type 0x{:02X} stands outside a class or an array", int(type));
                    break;
                default: FailAt(at, "unsupported record type 0x{:02X}", int(type));
            }
        }
    }

private:
    using Entry = Reader::Entry;
    using EntryKind = Reader::EntryKind;

    template <class... A>
    [[noreturn]] void FailAt(std::size_t at, fmt::format_string<A...> what, A&&... args) const {
        Reader::Fail(fmt::format("at byte {}: {}", at, fmt::format(what, std::forward<A>(args)...)));
    }
    [[noreturn]] void EndsInside(std::string_view what) const { FailAt(Pos(), "the stream ends inside {}", what); }

    std::size_t Pos() const { return static_cast<std::size_t>(p_ - begin_); }
    std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }
    void Need(std::size_t n, std::string_view what) const {
        if (Left() < n) EndsInside(what);
    }
    std::uint8_t Byte() {
        if (p_ == end_) EndsInside("a record");
        return *p_++;
    }
    std::int32_t Int32() {
        if (Left() < 4) EndsInside("a record");
        std::int32_t v;
        std::memcpy(&v, p_, 4);
        p_ += 4;
        return v;
    }
    std::string_view String() {
        std::size_t at = Pos();
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = Byte();
            if (shift == 28 && b > 0x07) FailAt(at, "a string length longer than 2^31 - 1");
            length |= std::uint32_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) break;
        }
        Need(length, "a string");
        std::string_view s(reinterpret_cast<const char*>(p_), length);
        p_ += length;
        return s;
    }
    // A count or length: not negative.
    std::int32_t Count(std::string_view what) {
        std::size_t at = Pos();
        std::int32_t n = Int32();
        if (n < 0) FailAt(at, "negative {} {}", what, n);
        return n;
    }
    // The message is formatted only when the check fails: checks run for every value read.
    template <class... A>
    void Expect(bool ok, std::size_t at, fmt::format_string<A...> what, A&&... args) const {
        if (!ok) [[unlikely]]
            FailAt(at, what, std::forward<A>(args)...);
    }

    void Header() {
        Expect(Left() > 0 && *p_ == static_cast<std::uint8_t>(RecordType::Header), 0,
               "not an MS-NRBF stream (no header record)");
        ++p_;
        r_.rootId_ = Int32();
        Int32();  // header id: unused
        std::size_t at = Pos();
        std::int32_t major = Int32();
        std::int32_t minor = Int32();
        Expect(major == kMajorVersion && minor == kMinorVersion, at, "format version {}.{}, expected {}.{}", major,
               minor, kMajorVersion, kMinorVersion);
    }

    // Registers the record that starts at `at`, with its id.
    Entry& Add(std::size_t at, std::int32_t id, EntryKind kind, const ClassInfo* info) {
        Expect(id != 0, at, "a record with id 0");
        Expect(r_.ids_.InRange(id), at, "id {} is beyond what a stream of {} bytes can number", id, Pos() + Left());
        auto index = static_cast<std::uint32_t>(r_.entries_.size());
        Expect(r_.ids_.Insert(id, index), at, "id {} is used by two records", id);
        if (kind != EntryKind::Library && kind != EntryKind::Boxed) ++r_.reachable_;
        return r_.entries_.emplace_back(Entry{.id = id, .kind = kind, .info = info});
    }

    void Library() {
        std::size_t at = Pos() - 1;
        std::int32_t id = Int32();
        String();  // any assembly name
        Add(at, id, EntryKind::Library, nullptr);
    }
    void ExpectLibrary(std::int32_t id, std::size_t at) const {
        const Entry* e = r_.Lookup(id);
        Expect(e && e->kind == EntryKind::Library, at, "library {} is not defined before it is used", id);
    }

    // The class of a 0x05 or 0x01 record whose type byte is behind the cursor, with its id.
    const ClassInfo* ClassOf(RecordType type, std::int32_t& id) {
        id = Int32();
        return type == RecordType::ClassWithId ? MetadataOf() : Metadata(id);
    }

    // A 0x05 or 0x01 record standing alone.
    void ClassRecord(RecordType type, std::size_t at) {
        std::int32_t id;
        const ClassInfo* info = ClassOf(type, id);
        Expect(!info->isEnum, at, "a boxed {} stands alone", info->name);
        Add(at, id, EntryKind::Class, info).begin = static_cast<std::uint32_t>(w_ - words_);
        for (const MemberInfo& m : info->members) MemberValue(m, *info);
    }

    // 0x01: the class of an earlier class record.
    const ClassInfo* MetadataOf() {
        std::size_t at = Pos();
        std::int32_t metadataId = Int32();
        const Entry* e = r_.Lookup(metadataId);
        Expect(e && (e->kind == EntryKind::Class || e->kind == EntryKind::Boxed), at,
               "metadata id {} names no earlier class record", metadataId);
        return e->info;
    }

    // 0x05: class name, members, their types and the library, checked against the class table.
    const ClassInfo* Metadata(std::int32_t id) {
        std::size_t at = Pos();
        std::string_view name = String();
        const ClassInfo* info = schema_.Find(name);
        if (!info && id == r_.rootId_) r_.RootMismatch(name);  // a file of another record, most likely
        Expect(info != nullptr, at, "unknown class '{}'", name);
        // Most streams hold exactly what the reference writes: compare that first.
        at = Pos();
        std::span<const std::uint8_t> image = r_.metadata_.Of(*info, library_);
        if (Left() >= image.size() && std::equal(image.begin(), image.end(), p_)) {
            ExpectLibrary(library_, at);
            p_ += image.size();
            return info;
        }
        std::int32_t count = Int32();
        Expect(count == static_cast<std::int32_t>(info->members.size()), at,
               "class {} has {} members, the stream says {}", info->name, info->members.size(), count);
        for (const MemberInfo& m : info->members) {
            at = Pos();
            std::string_view found = String();
            Expect(found == m.name, at, "class {}: member '{}' where '{}' belongs", info->name, found, m.name);
        }
        for (const MemberInfo& m : info->members) {
            at = Pos();
            std::uint8_t code = Byte();
            Expect(code == static_cast<std::uint8_t>(WireTypeOf(m.kind).type), at,
                   "class {}: member {} has type code {}, expected {}", info->name, m.name, code,
                   int(WireTypeOf(m.kind).type));
        }
        for (const MemberInfo& m : info->members) TypeInfo(m, *info);
        at = Pos();
        library_ = Int32();
        ExpectLibrary(library_, at);
        return info;
    }

    // The extra type information of one member.
    void TypeInfo(const MemberInfo& m, const ClassInfo& owner) {
        std::size_t at = Pos();
        WireType w = WireTypeOf(m.kind);
        if (w.type != BinaryType::Class) {
            std::uint8_t primitive = Byte();
            Expect(primitive == static_cast<std::uint8_t>(w.primitive), at,
                   "class {}: member {} has primitive type {}, expected {}", owner.name, m.name, primitive,
                   int(w.primitive));
            return;
        }
        std::string_view name = String();
        std::string_view base = m.Target()->name;
        bool matches = w.arrayOfTarget
                           ? name.size() == base.size() + 2 && name.starts_with(base) && name.ends_with("[]")
                           : name == base;
        Expect(matches, at, "class {}: member {} is of class '{}', expected '{}{}'", owner.name, m.name, name, base,
               w.arrayOfTarget ? "[]" : "");
        at = Pos();
        ExpectLibrary(Int32(), at);
    }

    // One member value of a class record, kept as one word.
    void MemberValue(const MemberInfo& m, const ClassInfo& owner) {
        switch (m.kind) {
            case Kind::Int32: *w_++ = Int32(); return;
            case Kind::Boolean: {
                std::uint8_t b = Byte();
                Expect(b <= 1, Pos() - 1, "class {}: member {} holds {}, not a Boolean", owner.name, m.name, b);
                *w_++ = b;
                return;
            }
            case Kind::Enum: *w_++ = EnumValue(*m.target()); return;
            case Kind::Object:
            case Kind::Int32Array:
            case Kind::EnumArray:
            case Kind::ObjectArray: {
                auto type = static_cast<RecordType>(Byte());
                if (type == RecordType::ObjectNull) {
                    *w_++ = 0;
                } else {
                    Expect(type == RecordType::MemberReference, Pos() - 1,
                           "class {}: member {} holds record type 0x{:02X}, expected a reference or null", owner.name,
                           m.name, int(type));
                    *w_++ = ReferencedId();
                }
                return;
            }
        }
    }

    std::int32_t ReferencedId() {
        std::size_t at = Pos();
        std::int32_t id = Int32();
        Expect(id > 0, at, "a reference to id {}", id);
        return id;
    }

    // A boxed enum value (0x05 or 0x01 with the one Int32 member); returns the value.
    std::int32_t EnumValue(const ClassInfo& info) {
        std::size_t at = Pos();
        auto type = static_cast<RecordType>(Byte());
        Expect(type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithId, at,
               "record type 0x{:02X} where a value of {} belongs", int(type), info.name);
        std::int32_t id;
        const ClassInfo* found = ClassOf(type, id);
        Expect(found == &info, at, "a {} where a value of {} belongs", found->name, info.name);
        Add(at, id, EntryKind::Boxed, found);
        return Int32();  // its one member, value__
    }

    void BinaryArray() {
        std::size_t at = Pos() - 1;
        std::int32_t id = Int32();
        std::size_t fieldAt = Pos();
        Expect(Byte() == kSingleArray, fieldAt, "only single-dimensional arrays are supported");
        fieldAt = Pos();
        Expect(Int32() == 1, fieldAt, "an array of rank other than 1");
        std::int32_t length = Count("array length");
        fieldAt = Pos();
        Expect(Byte() == static_cast<std::uint8_t>(BinaryType::Class), fieldAt,
               "a binary array of an element type other than a class");
        fieldAt = Pos();
        std::string_view name = String();
        const ClassInfo* element = schema_.Find(name);
        Expect(element != nullptr, fieldAt, "an array of unknown class '{}'", name);
        fieldAt = Pos();
        ExpectLibrary(Int32(), fieldAt);

        EntryKind kind = element->isEnum ? EntryKind::EnumArray : EntryKind::ObjectArray;
        std::uint32_t entry = static_cast<std::uint32_t>(r_.entries_.size());
        Add(at, id, kind, element);
        auto begin = static_cast<std::uint32_t>(w_ - words_);
        if (element->isEnum) {
            for (std::int32_t i = 0; i < length; ++i) *w_++ = EnumValue(*element);
        } else {
            ObjectElements(length);
        }
        Entry& e = r_.entries_[entry];  // after the elements: boxed values added entries
        e.begin = begin;
        e.end = static_cast<std::uint32_t>(w_ - words_);
        e.length = static_cast<std::uint32_t>(length);
    }

    // Elements of an array of records: references, nulls and runs of nulls.
    void ObjectElements(std::int32_t length) {
        for (std::int32_t filled = 0; filled < length;) {
            std::size_t at = Pos();
            auto type = static_cast<RecordType>(Byte());
            std::int32_t nulls = 0;
            switch (type) {
                case RecordType::MemberReference:
                    *w_++ = ReferencedId();
                    ++filled;
                    continue;
                case RecordType::ObjectNull: nulls = 1; break;
                case RecordType::ObjectNullMultiple256: nulls = Byte(); break;
                case RecordType::ObjectNullMultiple: nulls = Count("null count"); break;
                default:
                    FailAt(at, "record type 0x{:02X} in an array of records, expected a reference or null", int(type));
            }
            Expect(nulls > 0 && nulls <= length - filled, at, "a run of {} nulls where {} elements are left", nulls,
                   length - filled);
            *w_++ = -nulls;
            filled += nulls;
        }
    }

    void PrimitiveArray() {
        std::size_t at = Pos() - 1;
        std::int32_t id = Int32();
        std::int32_t length = Count("array length");
        std::size_t typeAt = Pos();
        std::uint8_t type = Byte();
        Expect(type == static_cast<std::uint8_t>(PrimitiveType::Int32), typeAt,
               "an array of primitive type {}, only Int32 ({}) is supported", type, int(PrimitiveType::Int32));
        Need(std::size_t(length) * 4, "an Int32 array");
        Entry& e = Add(at, id, EntryKind::Int32Array, nullptr);
        e.begin = static_cast<std::uint32_t>(Pos());
        e.length = static_cast<std::uint32_t>(length);
        p_ += std::size_t(length) * 4;
    }

    Reader& r_;
    const std::uint8_t* const begin_;
    const std::uint8_t* p_;
    const std::uint8_t* const end_;
    const Schema& schema_;
    std::int32_t* const words_;
    std::int32_t* w_;  // where the next value word goes
    std::int32_t library_ = kReferenceLibraryId;  // of the last class record checked
};

void Reader::Fail(const std::string& message) { throw Error(message); }

void Reader::Scan(std::span<const std::uint8_t> bytes, const Schema& schema) {
    bytes_ = bytes;
    schema_ = &schema;
    entries_.clear();
    // Room for every entry and word a stream of this size can hold; a big stream's room is given
    // back after use, as the id table's is.
    const std::size_t words = bytes.size() + 1;
    if (wordCapacity_ < words || (wordCapacity_ > kMaxKeptWords && words <= kMaxKeptWords)) {
        words_.reset();  // before the new room is taken, so that the two are not held at once
        words_ = MakeUninitialisedArray<std::int32_t>(words);
        wordCapacity_ = words;
    }
    const std::size_t entries = bytes.size() / kMinRecordBytes + 1;
    if (entries_.capacity() > kMaxKeptWords && entries <= kMaxKeptWords) entries_ = {};
    entries_.reserve(entries);
    ids_.Reset(static_cast<std::int32_t>(std::min(bytes.size() / kMinRecordBytes + 1, kMaxIdLimit)));
    rootId_ = 0;
    budget_ = ReadBounds::Budget(bytes.size());
    reachable_ = 0;
    reached_ = 0;
    Scanner(*this, bytes, schema).Run();
}

const Reader::Entry& Reader::RootEntry() const {
    const Entry* root = Lookup(rootId_);
    // The header can name any id, so the root may be absent or may be a library, an array or a
    // boxed value.
    if (!root || root->kind != EntryKind::Class) Fail(fmt::format("the root id {} names no class record", rootId_));
    return *root;
}

// Admits a record for building. The caller states the kind and class it expects, with a null class
// for an Int32 array, and has to move the record out of Building when done: until then, another
// reference to it is refused as a cycle.
Reader::Entry& Reader::Enter(std::int32_t id, EntryKind kind, const ClassInfo* info, int depth) {
    auto describe = [](EntryKind k, const ClassInfo* i) {
        switch (k) {
            case EntryKind::Library: return std::string("a library");
            case EntryKind::Class: return fmt::format("a {} record", i->name);
            case EntryKind::Boxed: return fmt::format("a boxed {}", i->name);
            case EntryKind::Int32Array: return std::string("an Int32 array");
            case EntryKind::EnumArray:
            case EntryKind::ObjectArray: return fmt::format("an array of {}", i->name);
        }
        return std::string();
    };
    if (depth > kMaxDepth) Fail(fmt::format("records nest deeper than {} levels", kMaxDepth));
    Entry* found = Lookup(id);
    if (!found) Fail(fmt::format("a reference to id {}, which no record has", id));
    Entry& e = *found;
    if (e.kind != kind || e.info != info) {
        Fail(fmt::format("record {} is {} where {} belongs", id, describe(e.kind, e.info), describe(kind, info)));
    }
    // Nested records are held by value in optionals and vectors, so a cycle could not be
    // represented and following it would not end.
    if (e.state == State::Building) Fail(fmt::format("record {} refers back to itself", id));
    // Counted on the first visit only. A record shared by several references may be entered again,
    // and reached_ would otherwise exceed reachable_.
    if (e.state == State::Unreached) ++reached_;
    // A class entry has no length set, so its member count is used. For arrays the element count
    // is charged, not the words: a run of 1000 nulls is one word but costs 1000.
    std::size_t cost = kind == EntryKind::Class ? info->members.size() : e.length;
    // The extra 1 makes empty arrays and classes without members cost something too. Comparing
    // before subtracting keeps the budget from wrapping below zero.
    if (cost + 1 > budget_) Fail(fmt::format("record {} makes the stream hold more values than its size allows", id));
    budget_ -= cost + 1;
    e.state = State::Building;
    return e;
}

void Reader::CopyInt32s(const Entry& e, std::int32_t* out) const {
    if (e.length == 0) return;  // `out` may be null then
    // The caller provides room for e.length values. The entry must be an Int32 array, as begin is
    // taken as a byte offset.
    std::memcpy(out, bytes_.data() + e.begin, std::size_t(e.length) * 4);
}

void Reader::CheckAllReached() const {
    // Equal counts settle it without a walk over the entries. The root is counted as well, so it
    // has to go through Enter like the records below it.
    if (reached_ == reachable_) return;
    // Runs only to name the culprit: the first unreached record in stream order.
    for (const Entry& e : entries_) {
        if (e.kind != EntryKind::Library && e.kind != EntryKind::Boxed && e.state == State::Unreached) {
            Fail(fmt::format("record {} is not reached from the root", e.id));
        }
    }
}

void Reader::RootMismatch(std::string_view found) const {
    Fail(fmt::format("the root record is a {}, expected {}", found, schema_->RootNames()));
}

}  // namespace orc::nrbf

#include "platform/nrbf/writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orc::nrbf {

static_assert(std::endian::native == std::endian::little, "the writer copies Int32 values as they lie in memory");

Writer::Writer(std::string libraryName) : libraryName_(std::move(libraryName)) {}

void Writer::Begin() {
    size_ = 0;
    queue_.clear();
    classIds_.clear();
    nextId_ = kRootId + 1;
    libraryId_ = 0;
    Record(RecordType::Header);
    Int32(kRootId);
    Int32(kHeaderId);
    Int32(kMajorVersion);
    Int32(kMinorVersion);
}

void Writer::End() { Record(RecordType::MessageEnd); }

void Writer::Grow(std::size_t n) {
    std::size_t capacity = std::max({capacity_ * 2, size_ + n, std::size_t{4096}});
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
}

void Writer::String(std::string_view s, std::string_view suffix) {
    // Length as a 7-bit variable-length integer, low bits first.
    std::uint32_t n = static_cast<std::uint32_t>(s.size() + suffix.size());
    while (n >= 0x80) {
        Byte(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    Byte(static_cast<std::uint8_t>(n));
    Append(s.data(), s.size());
    Append(suffix.data(), suffix.size());
}

void Writer::EnsureLibrary() {
    if (libraryId_ != 0) return;
    libraryId_ = nextId_++;
    Record(RecordType::Library);
    Int32(libraryId_);
    String(libraryName_);
}

void Writer::Reference(const void* object, WriteFn write) {
    if (!object) {
        Record(RecordType::ObjectNull);
        return;
    }
    std::int32_t id = nextId_++;
    queue_.push_back({object, write, id});
    Record(RecordType::MemberReference);
    Int32(id);
}

void Writer::NullRun(std::size_t count) {
    if (count == 0) return;
    if (count == 1) {
        Record(RecordType::ObjectNull);
    } else if (count < 256) {
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        Int32(static_cast<std::int32_t>(count));
    }
}

void Writer::BeginClassRecord(const ClassInfo& info, std::int32_t id) {
    EnsureLibrary();
    auto seen = std::find_if(classIds_.begin(), classIds_.end(), [&](const auto& c) { return c.first == &info; });
    if (seen != classIds_.end()) {
        Record(RecordType::ClassWithId);
        Int32(id);
        Int32(seen->second);
        return;
    }
    classIds_.emplace_back(&info, id);
    Record(RecordType::ClassWithMembersAndTypes);
    Int32(id);
    String(info.name);
    Int32(static_cast<std::int32_t>(info.members.size()));
    for (const MemberInfo& m : info.members) String(m.name);
    for (const MemberInfo& m : info.members) Byte(static_cast<std::uint8_t>(WireTypeOf(m.kind).type));
    for (const MemberInfo& m : info.members) {
        WireType w = WireTypeOf(m.kind);
        if (w.type == BinaryType::Class) {
            String(m.Target()->name, w.arrayOfTarget ? "[]" : "");
            Int32(libraryId_);
        } else {
            Byte(static_cast<std::uint8_t>(w.primitive));
        }
    }
    Int32(libraryId_);
}

void Writer::BeginObjectArray(std::int32_t id, const ClassInfo& element, std::size_t length) {
    EnsureLibrary();
    Record(RecordType::BinaryArray);
    Int32(id);
    Byte(kSingleArray);
    Int32(1);  // rank
    Int32(static_cast<std::int32_t>(length));
    Byte(static_cast<std::uint8_t>(BinaryType::Class));
    String(element.name);
    Int32(libraryId_);
}

void Writer::PrimitiveArray(std::int32_t id, std::span<const std::int32_t> values) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    Append(values.data(), values.size_bytes());
}

}  // namespace orc::nrbf

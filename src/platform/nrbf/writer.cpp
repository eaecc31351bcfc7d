/*
 * Emits the records of one stream into a byte buffer. Begin resets the ids and the queue and
 * writes the header, class records and references follow, and End closes the stream. A reference
 * writes only an id; the object waits in the queue until Write's loop reaches it.
 */
#include "platform/nrbf/writer.hpp"

#include <algorithm>

namespace orc::nrbf {

Writer::Writer(std::string libraryName) : libraryName_(std::move(libraryName)) {}

void Writer::Begin() {
    out_.Clear();
    queue_.clear();
    classIds_.clear();
    // The root's class record asks for the library first, so the library gets 2 and the next
    // object or boxed enum 3.
    nextId_ = kRootId + 1;
    libraryId_ = 0;
    Record(RecordType::Header);
    Int32(kRootId);
    Int32(kHeaderId);
    Int32(kMajorVersion);
    Int32(kMinorVersion);
}

void Writer::End() { Record(RecordType::MessageEnd); }

void Writer::EnsureLibrary() {
    if (libraryId_ != 0) return;
    libraryId_ = nextId_++;
    Record(RecordType::Library);
    Int32(libraryId_);
    out_.String(libraryName_);
}

void Writer::Reference(const void* object, WriteFn write) {
    if (!object) {
        Record(RecordType::ObjectNull);
        return;
    }
    // Ids are given in queue order; a null takes none.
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
    // Later records of the class name this id to reuse its metadata, boxed enums' negative ids
    // included.
    classIds_.emplace_back(&info, id);
    Record(RecordType::ClassWithMembersAndTypes);
    Int32(id);
    out_.String(info.name);
    out_.Append(metadata_.Of(info, libraryId_));
}

void Writer::BeginObjectArray(std::int32_t id, const ClassInfo& element, std::size_t length) {
    EnsureLibrary();
    Record(RecordType::BinaryArray);
    Int32(id);
    Byte(kSingleArray);
    Int32(1);  // rank
    Int32(static_cast<std::int32_t>(length));
    Byte(static_cast<std::uint8_t>(BinaryType::Class));
    out_.String(element.name);
    Int32(libraryId_);
}

void Writer::PrimitiveArray(std::int32_t id, std::span<const std::int32_t> values) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    // Copies the elements as they lie in memory, which matches the format's little-endian Int32
    // only on a little-endian host.
    out_.Append(values.data(), values.size_bytes());
}

}  // namespace orc::nrbf

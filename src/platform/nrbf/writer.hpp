#pragma once
// Writes a graph of mapped classes (class_map.hpp) as one MS-NRBF stream, byte for byte as the
// reference .NET formatter writes it: one id counter (root 1, library 2, then every object in the
// order it is met; boxed enum values take the next number negated), class metadata written once
// per class and referred to afterwards, and referenced objects written breadth first.
//
// A Writer keeps its buffers between calls, so writing again allocates nothing once they have
// grown. It is not thread-safe; use one per thread.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/nrbf/byte_sink.hpp"
#include "platform/nrbf/class_map.hpp"
#include "platform/nrbf/metadata.hpp"

namespace orc::nrbf {

class Writer {
public:
    explicit Writer(std::string libraryName = std::string(kDefaultLibraryName));

    // The assembly identity written in the library record.
    void SetLibraryName(std::string name) { libraryName_ = std::move(name); }
    const std::string& LibraryName() const { return libraryName_; }

    // The stream of `root` and everything it refers to; valid until the next Write.
    template <MappedClass T>
    std::span<const std::uint8_t> Write(const T& root) {
        Begin();
        WriteClass<T>(*this, &root, kRootId);
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            Pending p = queue_[i];  // a copy: writing it may grow the queue
            p.write(*this, p.object, p.id);
        }
        End();
        return out_.Bytes();
    }

private:
    using WriteFn = void (*)(Writer&, const void* object, std::int32_t id);
    struct Pending {
        const void* object;
        WriteFn write;
        std::int32_t id;
    };

    template <MappedClass C>
    static void WriteClass(Writer& w, const void* object, std::int32_t id) {
        w.BeginClassRecord(*InfoOf<C>(), id);
        ForEachMember<C>(*static_cast<const C*>(object), [&w](const auto&, const auto& value) { w.Value(value); });
    }

    template <class T>
    static void WriteArray(Writer& w, const void* object, std::int32_t id) {
        const std::vector<T>& elements = *static_cast<const std::vector<T>*>(object);
        if constexpr (std::is_same_v<T, std::int32_t>) {
            w.PrimitiveArray(id, elements);
        } else if constexpr (MappedEnum<T>) {
            w.BeginObjectArray(id, *InfoOf<T>(), elements.size());
            for (T e : elements) w.Value(e);
        } else {
            w.BeginObjectArray(id, *InfoOf<typename T::value_type>(), elements.size());
            std::size_t nulls = 0;
            for (const T& e : elements) {
                if (!e) {
                    ++nulls;
                    continue;
                }
                w.NullRun(std::exchange(nulls, 0));
                w.Value(e);
            }
            w.NullRun(nulls);
        }
    }

    void Value(std::int32_t v) { Int32(v); }
    void Value(bool v) { Byte(v ? 1 : 0); }
    template <MappedEnum E>
    void Value(E v) {
        BeginClassRecord(*InfoOf<E>(), -nextId_++);
        Int32(static_cast<std::int32_t>(v));
    }
    template <MappedClass C>
    void Value(const std::optional<C>& v) {
        Reference(v ? &*v : nullptr, &WriteClass<C>);
    }
    template <class T>
    void Value(const Array<T>& v) {
        Reference(v ? &*v : nullptr, &WriteArray<T>);
    }

    void Begin();
    void End();
    // A member reference to `object`, queued to be written later, or a null.
    void Reference(const void* object, WriteFn write);
    void NullRun(std::size_t count);
    // 0x05 with the class's metadata the first time a class is written, 0x01 after that.
    void BeginClassRecord(const ClassInfo& info, std::int32_t id);
    void BeginObjectArray(std::int32_t id, const ClassInfo& element, std::size_t length);
    void PrimitiveArray(std::int32_t id, std::span<const std::int32_t> values);
    void EnsureLibrary();

    void Byte(std::uint8_t b) { out_.Byte(b); }
    void Record(RecordType t) { out_.Record(t); }
    void Int32(std::int32_t v) { out_.Int32(v); }

    std::string libraryName_;
    ByteSink out_;
    MetadataImages metadata_;
    std::vector<Pending> queue_;
    std::vector<std::pair<const ClassInfo*, std::int32_t>> classIds_;  // first record of each class
    std::int32_t nextId_ = 0;
    std::int32_t libraryId_ = 0;  // 0 until the library record is written
};

}  // namespace orc::nrbf

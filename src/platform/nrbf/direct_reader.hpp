#pragma once
// The quick path of Reader (reader.hpp): a stream laid out exactly as the reference formatter
// writes it is read in one pass, straight into the C++ objects, record after record. That layout
// is the only one it takes: the header of the reference, one library record with the reference's
// id before the root, the records in the order their references were met (breadth first, each
// referenced once), ids from the reference's one counter, the full metadata in each class's first
// record and the id of that record in every later one, all of one library. Anything else, a fault
// or a layout the reference does not write (a shared reference, one pointing back, another
// numbering or library), makes it give up, and the Reader's two passes read the stream with their
// checks and error texts. It keeps every bound of the two passes (the same budget of built values,
// the same depth), so it never accepts a stream they refuse, and it builds the same value.
//
// A DirectReader keeps its buffers between calls; it is not thread-safe, use one per thread.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/nrbf/class_map.hpp"
#include "platform/nrbf/format.hpp"

namespace orc::nrbf {

// The bounds every read keeps. The values a stream makes (members and array elements) may number
// kBaseBudget plus kBudgetPerByte per byte: runs of nulls and shared references make more values
// than bytes, so this is what bounds the memory a crafted stream can make us allocate. Records
// refer to records refer to records...; our classes nest a few levels, a stream deeper than
// kMaxDepth is refused.
struct ReadBounds {
    static constexpr std::size_t kBaseBudget = std::size_t{1} << 16;
    static constexpr std::size_t kBudgetPerByte = 16;
    static constexpr int kMaxDepth = 32;
    static std::size_t Budget(std::size_t bytes) { return kBaseBudget + kBudgetPerByte * bytes; }
};

class DirectReader {
public:
    // True with `out` holding the root when the stream has the reference's layout of a T;
    // false otherwise, with `out` holding nothing of use.
    template <MappedClass T>
    bool Read(std::span<const std::uint8_t> bytes, std::optional<T>& out) {
        p_ = bytes.data();
        end_ = p_ + bytes.size();
        budget_ = ReadBounds::Budget(bytes.size());
        nextId_ = kReferenceLibraryId + 1;
        Begin(bytes.size());
        try {
            Start();
            Queue(kRootId, 0, &out, &Record<std::optional<T>>::Read);
            for (std::size_t i = 0; i < queued_; ++i) {
                const Pending& p = queue_[i];
                p.read(*this, p.target, p.id, p.depth);
            }
            if (Byte() != static_cast<std::uint8_t>(RecordType::MessageEnd) || p_ != end_) throw GiveUp{};
            return true;
        } catch (const GiveUp&) {
            return false;
        }
    }

private:
    struct GiveUp {};
    using ReadFn = void (*)(DirectReader&, void* target, std::int32_t id, int depth);
    // A record referred to and not read yet: its id, how deep it lies, and where it goes.
    struct Pending {
        std::int32_t id;
        int depth;
        void* target;
        ReadFn read;
    };

    // The bytes that follow a class's 0x05 record id (its name and metadata), and those that
    // follow an array's length when its elements are of the class (element type code, name,
    // library), both with the reference's library id.
    // `slot` numbers the class among those read on any thread, for firstIds_.
    struct Images {
        std::vector<std::uint8_t> classRecord;
        std::vector<std::uint8_t> arrayElements;
        std::size_t slot;
    };
    static Images MakeImages(const ClassInfo& info);
    template <class C>
    static const Images& ImagesOf() {
        static const Images images = MakeImages(*InfoOf<C>());
        return images;
    }

    struct FirstId {
        std::uint32_t read = 0;
        std::int32_t id = 0;
    };

    // How the record of a reference member of type F is read into the member.
    template <class F>
    struct Record;
    template <MappedClass C>
    struct Record<std::optional<C>> {
        static void Read(DirectReader& r, void* target, std::int32_t id, int depth) {
            r.ClassHeader(ImagesOf<C>(), id);
            r.Charge(InfoOf<C>()->members.size(), depth);
            C& object = static_cast<std::optional<C>*>(target)->emplace();
            ForEachMember<C>(object, [&r, depth](const auto&, auto& field) { r.Value(field, depth); });
        }
    };
    template <class T>
    struct Record<Array<T>> {
        static void Read(DirectReader& r, void* target, std::int32_t id, int depth) {
            std::vector<T>& elements = static_cast<Array<T>*>(target)->emplace();
            if constexpr (std::is_same_v<T, std::int32_t>) {
                const std::size_t length = r.Int32ArrayHeader(id);
                const std::uint8_t* values = r.Take(4 * length);
                r.Charge(length, depth);
                elements.resize(length);
                if (length > 0) std::memcpy(elements.data(), values, 4 * length);
            } else if constexpr (MappedEnum<T>) {
                const std::size_t length = r.ArrayHeader(ImagesOf<T>(), id);
                // Every element takes at least a byte: nothing is reserved beyond what the stream holds.
                if (length > r.Left()) throw GiveUp{};
                r.Charge(length, depth);
                elements.reserve(length);
                for (std::size_t i = 0; i < length; ++i) r.Value(elements.emplace_back(), depth);
            } else {
                using C = typename T::value_type;
                const std::size_t length = r.ArrayHeader(ImagesOf<C>(), id);
                r.Charge(length, depth);
                elements.resize(length);
                r.Elements(elements.data(), length, &Record<std::optional<C>>::Read, depth);
            }
        }
    };

    void Value(std::int32_t& f, int) { f = Int32(); }
    void Value(bool& f, int) {
        const std::uint8_t b = Byte();
        if (b > 1) throw GiveUp{};
        f = b != 0;
    }
    template <MappedEnum E>
    void Value(E& f, int) {
        ClassHeader(ImagesOf<E>(), -nextId_++);
        f = static_cast<E>(Int32());
    }
    // A reference member: null, or the next id, read when its turn comes.
    template <class F>
    void Value(std::optional<F>& f, int depth) {
        const std::uint8_t type = Byte();
        if (type == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
            f.reset();
            return;
        }
        if (type != static_cast<std::uint8_t>(RecordType::MemberReference)) throw GiveUp{};
        Refer(&f, &Record<std::optional<F>>::Read, depth);
    }

    // Readies the buffers for a stream of `bytes` bytes.
    void Begin(std::size_t bytes);
    void Start();
    // The record type, id and class of a class record (0x05 or 0x01) of the images' class with
    // that id. A 0x01 record (every one but the first of its class) is read here; a 0x05 by
    // FirstOfClass.
    void ClassHeader(const Images& images, std::int32_t id) {
        const std::uint8_t* at = Take(9);  // the type, the id and a metadata id or more
        std::int32_t found;
        std::memcpy(&found, at + 1, 4);
        if (found != id || images.slot >= kClassSlots) throw GiveUp{};
        FirstId& first = firstIds_[images.slot];
        if (at[0] != static_cast<std::uint8_t>(RecordType::ClassWithId)) {
            p_ -= 4;
            FirstOfClass(at[0], images, first, id);
            return;
        }
        std::int32_t metadataId;
        std::memcpy(&metadataId, at + 5, 4);
        if (first.read != read_ || metadataId != first.id) throw GiveUp{};
    }
    void FirstOfClass(std::uint8_t type, const Images& images, FirstId& first, std::int32_t id);
    // The header of an Int32 array (0x0F) or of an array of records or values (0x07); returns
    // the array's length.
    std::size_t Int32ArrayHeader(std::int32_t id);
    std::size_t ArrayHeader(const Images& element, std::int32_t id);
    // The references and nulls of an array of records; `elements` are null to begin with.
    template <class C>
    void Elements(std::optional<C>* elements, std::size_t length, ReadFn read, int depth) {
        for (std::size_t i = 0; i < length;) {
            std::size_t nulls = 0;
            switch (static_cast<RecordType>(Byte())) {
                case RecordType::MemberReference: Refer(&elements[i++], read, depth); continue;
                case RecordType::ObjectNull: nulls = 1; break;
                case RecordType::ObjectNullMultiple256: nulls = Byte(); break;
                case RecordType::ObjectNullMultiple: nulls = static_cast<std::uint32_t>(Int32()); break;
                default: throw GiveUp{};
            }
            if (nulls == 0 || nulls > length - i) throw GiveUp{};
            i += nulls;
        }
    }
    // The id after a 0x09: the next one, as the reference numbers what it meets.
    void Refer(void* target, ReadFn read, int depth) {
        if (Int32() != nextId_) throw GiveUp{};
        Queue(nextId_++, depth + 1, target, read);
    }
    void Queue(std::int32_t id, int depth, void* target, ReadFn read) {
        if (queued_ == queueCapacity_) throw GiveUp{};  // more references than a stream of its size holds
        Pending& p = queue_[queued_++];
        p.id = id;
        p.depth = depth;
        p.target = target;
        p.read = read;
    }
    // A record of `values` values at `depth`, as the two passes count them.
    void Charge(std::size_t values, int depth) {
        if (depth > ReadBounds::kMaxDepth || values + 1 > budget_) throw GiveUp{};
        budget_ -= values + 1;
    }

    std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }
    const std::uint8_t* Take(std::size_t n) {
        if (Left() < n) throw GiveUp{};
        const std::uint8_t* at = p_;
        p_ += n;
        return at;
    }
    std::uint8_t Byte() { return *Take(1); }
    std::int32_t Int32() {
        std::int32_t v;
        std::memcpy(&v, Take(4), 4);
        return v;
    }
    // Whether the stream goes on with exactly `image`; if so, steps over it.
    bool Skip(std::span<const std::uint8_t> image) {
        if (Left() < image.size() || std::memcmp(p_, image.data(), image.size()) != 0) return false;
        p_ += image.size();
        return true;
    }

    const std::uint8_t* p_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::size_t budget_ = 0;
    std::int32_t nextId_ = 0;  // the id the reference gives the next object it meets
    std::unique_ptr<Pending[]> queue_;  // the records referred to, in the order they were met
    std::size_t queueCapacity_ = 0;
    std::size_t queued_ = 0;
    // The id of the first record of each class (by Images::slot) in the read numbered `read`. A
    // program with more classes than slots reads those in two passes.
    static constexpr std::size_t kClassSlots = 64;
    std::array<FirstId, kClassSlots> firstIds_{};
    std::uint32_t read_ = 0;  // this read's number
};

}  // namespace orc::nrbf

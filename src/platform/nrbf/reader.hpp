#pragma once
// Reads one MS-NRBF stream into mapped classes (class_map.hpp). The stream is untrusted input:
// the reader accepts every layout the reference .NET formatter can produce for the requested
// classes (references forward and backward, metadata of any earlier record of the class, nulls
// and runs of nulls, shared references, any library name) and refuses everything else with an
// error text that names the place: unknown classes, members or record types, a member whose
// type differs from the class table, ids used twice, references that never resolve, cycles,
// records the root does not reach, lengths or counts beyond the end of the stream, anything after
// the end record. Work and memory are bounded by the stream's size; nothing is allocated in
// proportion to a length before that length is checked against the bytes that are left.
//
// A stream laid out exactly as the reference writes it is read in one pass (DirectReader); any
// other is read in two passes: the first walks the records, checks each against the class tables
// and keeps their values as a flat list of words; the second builds the C++ objects from the root.
// A Reader keeps its buffers between calls; it is not thread-safe, use one per thread.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/nrbf/class_map.hpp"
#include "platform/nrbf/direct_reader.hpp"
#include "platform/nrbf/id_table.hpp"
#include "platform/nrbf/metadata.hpp"

namespace orc::nrbf {

template <class T>
struct ReadResult {
    std::optional<T> value;  // set on success
    std::string error;       // set on failure
};

class Reader {
public:
    template <MappedClass T>
    ReadResult<T> Read(std::span<const std::uint8_t> bytes) {
        ReadResult<T> result;
        ReadInto(bytes, result.value, result.error);
        return result;
    }
    // Read, into a place of the caller's: true with `out` set, or false with `error` set.
    template <MappedClass T>
    bool ReadInto(std::span<const std::uint8_t> bytes, std::optional<T>& out, std::string& error) {
        if (direct_.Read(bytes, out)) return true;
        ReadResult<T> r = ReadInTwoPasses<T>(bytes);
        out = std::move(r.value);
        error = std::move(r.error);
        return out.has_value();
    }
    // Read without the quick path of the reference's own layout (direct_reader.hpp): what Read
    // gives for every stream, by the two passes alone.
    template <MappedClass T>
    ReadResult<T> ReadInTwoPasses(std::span<const std::uint8_t> bytes) {
        return ReadRoot<T>(bytes, {InfoOf<T>()});
    }
    // A stream whose root is any of the classes of the std::variant V.
    template <class V>
    ReadResult<V> ReadAny(std::span<const std::uint8_t> bytes) {
        return ReadAnyOf(bytes, static_cast<V*>(nullptr));
    }

private:
    friend class Scanner;
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    enum class EntryKind : std::uint8_t { Library, Class, Boxed, Int32Array, EnumArray, ObjectArray };
    enum class State : std::uint8_t { Unreached, Building, Built };
    // One record of the stream. Class: its member values are words[begin, begin + members).
    // Int32Array: its values are the bytes from `begin`. EnumArray: words[begin, end). ObjectArray:
    // words[begin, end), each a referenced id (> 0) or a run of -word nulls. Boxed: an enum value
    // written inline; it exists only as metadata for later values.
    struct Entry {
        std::int32_t id;
        EntryKind kind;
        State state = State::Unreached;
        const ClassInfo* info = nullptr;  // the class, or the element class of an array
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::uint32_t length = 0;  // elements of an array
    };

    template <class... Roots>
    ReadResult<std::variant<Roots...>> ReadAnyOf(std::span<const std::uint8_t> bytes, std::variant<Roots...>*) {
        return ReadRoot<std::variant<Roots...>>(bytes, {InfoOf<Roots>()...});
    }

    // Scans the stream against the classes reachable from `roots`, then builds the root, which is
    // T itself or one of the classes of the variant T.
    template <class T>
    ReadResult<T> ReadRoot(std::span<const std::uint8_t> bytes, std::initializer_list<const ClassInfo*> roots) {
        static const Schema schema(roots);
        try {
            Scan(bytes, schema);
            const Entry& root = RootEntry();
            ReadResult<T> result;
            BuildRoot(root, result.value);
            CheckAllReached();
            return result;
        } catch (const Error& e) {
            return {std::nullopt, e.what()};
        }
    }

    template <MappedClass C>
    void BuildRoot(const Entry& root, std::optional<C>& out) {
        if (root.info != InfoOf<C>()) RootMismatch(root.info->name);
        Build(root.id, out, 0);
    }
    template <class... Roots>
    void BuildRoot(const Entry& root, std::optional<std::variant<Roots...>>& out) {
        bool built = ((root.info == InfoOf<Roots>() ? (BuildAlternative<Roots>(root, out), true) : false) || ...);
        if (!built) RootMismatch(root.info->name);
    }
    template <class C, class V>
    void BuildAlternative(const Entry& root, std::optional<V>& out) {
        std::optional<C> value;
        Build(root.id, value, 0);
        out.emplace(std::move(*value));
    }

    template <MappedClass C>
    void Build(std::int32_t id, std::optional<C>& out, int depth) {
        Entry& e = Enter(id, EntryKind::Class, InfoOf<C>(), depth);
        const std::int32_t* word = words_.get() + e.begin;
        ForEachMember<C>(out.emplace(), [&](const auto&, auto& field) { Assign(field, *word++, depth); });
        e.state = State::Built;
    }
    template <class T>
    void Build(std::int32_t id, Array<T>& out, int depth) {
        std::vector<T>& elements = out.emplace();
        if constexpr (std::is_same_v<T, std::int32_t>) {
            Entry& e = Enter(id, EntryKind::Int32Array, nullptr, depth);
            elements.resize(e.length);
            CopyInt32s(e, elements.data());
            e.state = State::Built;
        } else if constexpr (MappedEnum<T>) {
            Entry& e = Enter(id, EntryKind::EnumArray, InfoOf<T>(), depth);
            elements.reserve(e.length);
            for (std::uint32_t i = e.begin; i < e.end; ++i) elements.push_back(static_cast<T>(words_[i]));
            e.state = State::Built;
        } else {
            Entry& e = Enter(id, EntryKind::ObjectArray, InfoOf<typename T::value_type>(), depth);
            elements.resize(e.length);
            std::size_t next = 0;
            for (std::uint32_t i = e.begin; i < e.end; ++i) {
                std::int32_t w = words_[i];
                if (w > 0)
                    Build(w, elements[next++], depth + 1);
                else
                    next += static_cast<std::size_t>(-static_cast<std::int64_t>(w));
            }
            e.state = State::Built;
        }
    }

    static void Assign(std::int32_t& f, std::int32_t word, int) { f = word; }
    static void Assign(bool& f, std::int32_t word, int) { f = word != 0; }
    template <MappedEnum E>
    static void Assign(E& f, std::int32_t word, int) {
        f = static_cast<E>(word);
    }
    // A reference member: 0 stands for null.
    template <class T>
    void Assign(std::optional<T>& f, std::int32_t word, int depth) {
        if (word == 0)
            f.reset();
        else
            Build(word, f, depth + 1);
    }

    void Scan(std::span<const std::uint8_t> bytes, const Schema& schema);
    // The record with that id, or null.
    Entry* Lookup(std::int32_t id) {
        std::uint32_t index = ids_.Find(id);
        return index == IdTable::kAbsent ? nullptr : &entries_[index];
    }
    const Entry* Lookup(std::int32_t id) const { return const_cast<Reader*>(this)->Lookup(id); }
    const Entry& RootEntry() const;
    // The entry of a referenced id, checked to be of the expected kind and class, charged to the
    // budget of built values and marked as being built (a cycle meets it in that state).
    Entry& Enter(std::int32_t id, EntryKind kind, const ClassInfo* info, int depth);
    void CopyInt32s(const Entry& e, std::int32_t* out) const;
    void CheckAllReached() const;
    [[noreturn]] void RootMismatch(std::string_view found) const;
    [[noreturn]] static void Fail(const std::string& message);

    DirectReader direct_;
    std::span<const std::uint8_t> bytes_;
    const Schema* schema_ = nullptr;
    std::vector<Entry> entries_;
    std::unique_ptr<std::int32_t[]> words_;  // the values of the records, in stream order
    std::size_t wordCapacity_ = 0;
    IdTable ids_;
    MetadataImages metadata_;
    std::int32_t rootId_ = 0;
    std::size_t budget_ = 0;     // values the second pass may still build
    std::size_t reachable_ = 0;  // entries the root must reach
    std::size_t reached_ = 0;
};

}  // namespace orc::nrbf

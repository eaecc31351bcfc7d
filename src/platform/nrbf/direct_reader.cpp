#include "platform/nrbf/direct_reader.hpp"

#include <atomic>
#include <bit>

#include "platform/nrbf/byte_sink.hpp"
#include "platform/nrbf/metadata.hpp"
#include "platform/portable.hpp"

namespace orc::nrbf {

static_assert(std::endian::native == std::endian::little, "the reader copies Int32 values as they lie in the stream");

namespace {
constexpr std::size_t kMaxKeptQueue = std::size_t{1} << 12;  // a bigger queue is given back after use

std::vector<std::uint8_t> Copy(const ByteSink& sink) {
    std::span<const std::uint8_t> b = sink.Bytes();
    return {b.begin(), b.end()};
}
}  // namespace

DirectReader::Images DirectReader::MakeImages(const ClassInfo& info) {
    static std::atomic<std::size_t> slots{0};
    Images images;
    images.slot = slots.fetch_add(1, std::memory_order_relaxed);
    ByteSink out;
    out.String(info.name);
    AppendMetadata(out, info, kReferenceLibraryId);
    images.classRecord = Copy(out);
    out.Clear();
    out.Byte(static_cast<std::uint8_t>(BinaryType::Class));
    out.String(info.name);
    out.Int32(kReferenceLibraryId);
    images.arrayElements = Copy(out);
    return images;
}

void DirectReader::Begin(std::size_t bytes) {
    // Every reference takes five bytes: the root and a reference per five bytes fill the queue.
    const std::size_t most = bytes / 5 + 1;
    if (queueCapacity_ < most || (queueCapacity_ > kMaxKeptQueue && most <= kMaxKeptQueue)) {
        queue_.reset();
        queue_ = MakeUninitialisedArray<Pending>(most);
        queueCapacity_ = most;
    }
    queued_ = 0;
    if (++read_ == 0) {  // the numbers went round: forget every old one
        firstIds_.fill(FirstId{});
        read_ = 1;
    }
}

void DirectReader::Start() {
    static const std::vector<std::uint8_t> header = [] {
        ByteSink out;
        out.Record(RecordType::Header);
        for (std::int32_t v : {kRootId, kHeaderId, kMajorVersion, kMinorVersion}) out.Int32(v);
        out.Record(RecordType::Library);
        out.Int32(kReferenceLibraryId);
        return Copy(out);
    }();
    if (!Skip(header)) throw GiveUp{};
    // The library's name, whatever it is: a length as a 7-bit variable-length integer below 2^31.
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = Byte();
        if (shift == 28 && b > 0x07) throw GiveUp{};
        length |= std::uint32_t{b & 0x7Fu} << shift;
        if (!(b & 0x80)) break;
    }
    Take(length);
}

void DirectReader::FirstOfClass(std::uint8_t type, const Images& images, FirstId& first, std::int32_t id) {
    if (type != static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes) || first.read == read_ ||
        !Skip(images.classRecord))
        throw GiveUp{};
    first = {read_, id};
}

std::size_t DirectReader::Int32ArrayHeader(std::int32_t id) {
    if (Byte() != static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive) || Int32() != id) throw GiveUp{};
    const std::int32_t length = Int32();
    if (length < 0 || Byte() != static_cast<std::uint8_t>(PrimitiveType::Int32)) throw GiveUp{};
    return static_cast<std::size_t>(length);
}

std::size_t DirectReader::ArrayHeader(const Images& element, std::int32_t id) {
    if (Byte() != static_cast<std::uint8_t>(RecordType::BinaryArray) || Int32() != id || Byte() != kSingleArray ||
        Int32() != 1)
        throw GiveUp{};
    const std::int32_t length = Int32();
    if (length < 0 || !Skip(element.arrayElements)) throw GiveUp{};
    return static_cast<std::size_t>(length);
}

}  // namespace orc::nrbf

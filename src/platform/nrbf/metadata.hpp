#pragma once
// The metadata of a class record (0x05) that follows the class name, as the reference formatter
// writes it: member count, member names, type codes, extra type information, library id. The
// writer copies it; the reader compares a stream against it before it checks member by member.
// One image per class is kept, for the library id last asked for.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/nrbf/byte_sink.hpp"
#include "platform/nrbf/class_map.hpp"

namespace orc::nrbf {

// Appends that metadata of `info`, with `libraryId` for every class it names and its own.
void AppendMetadata(ByteSink& out, const ClassInfo& info, std::int32_t libraryId);

class MetadataImages {
public:
    std::span<const std::uint8_t> Of(const ClassInfo& info, std::int32_t libraryId);

private:
    struct Image {
        const ClassInfo* info;
        std::int32_t libraryId;
        ByteSink bytes;
    };
    std::vector<Image> images_;
};

}  // namespace orc::nrbf

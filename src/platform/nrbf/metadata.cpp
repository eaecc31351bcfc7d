#include "platform/nrbf/metadata.hpp"

#include <algorithm>

namespace orc::nrbf {

void AppendMetadata(ByteSink& out, const ClassInfo& info, std::int32_t libraryId) {
    out.Int32(static_cast<std::int32_t>(info.members.size()));
    for (const MemberInfo& m : info.members) out.String(m.name);
    for (const MemberInfo& m : info.members) out.Byte(static_cast<std::uint8_t>(WireTypeOf(m.kind).type));
    for (const MemberInfo& m : info.members) {
        WireType w = WireTypeOf(m.kind);
        if (w.type == BinaryType::Class) {
            out.String(m.Target()->name, w.arrayOfTarget ? "[]" : "");
            out.Int32(libraryId);
        } else {
            out.Byte(static_cast<std::uint8_t>(w.primitive));
        }
    }
    out.Int32(libraryId);
}

std::span<const std::uint8_t> MetadataImages::Of(const ClassInfo& info, std::int32_t libraryId) {
    auto image = std::find_if(images_.begin(), images_.end(), [&](const Image& i) { return i.info == &info; });
    if (image == images_.end()) image = images_.insert(image, Image{&info, 0, {}});
    else if (image->libraryId == libraryId) return image->bytes.Bytes();

    image->libraryId = libraryId;
    ByteSink& out = image->bytes;
    out.Clear();
    AppendMetadata(out, info, libraryId);
    return out.Bytes();
}

}  // namespace orc::nrbf

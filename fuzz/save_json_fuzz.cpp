// libFuzzer target of `orchardine save load`'s reading: any text gives a save record or an error
// text of bounded length, never a crash; a record it gives is written as the bytes the game reads
// back as the same record, and prints as JSON that reads as the same record again.
//
//   build-fuzz/save_json_fuzz -dict=fuzz/save_json_fuzz.dict -max_len=1048576 fuzz-out/save_json fuzz/save_json_seeds
//
// fuzz/save_json_seeds holds `save dump`'s output for the save samples (fuzz/nrbf_seeds).
#include <cstdint>
#include <string_view>

#include "core/data.hpp"
#include "fuzz_folder.hpp"
#include "platform/nrbf/json.hpp"

using orc::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    orc::AnyRecord record;
    try {
        record = orc::nrbf::FromJsonTextAny<orc::AnyRecord>(text);
    } catch (const orc::nrbf::JsonError& e) {
        Check(std::string_view(e.what()).size() < orc::fuzz::kMostErrorText);
        return 0;
    }
    auto bytes = std::visit([](const auto& r) { return orc::Data::ToBytes(r); }, record);
    orc::LoadResult<orc::AnyRecord> back = orc::Data::AnyFromBytes(bytes);
    // A record the reader refuses is refused by `save load` too; it must say why, briefly.
    if (back.status != orc::LoadStatus::Loaded) {
        Check(!back.error.empty() && back.error.size() < orc::fuzz::kMostErrorText);
        return 0;
    }
    Check(*back.record == record);
    const std::string printed = std::visit([](const auto& r) { return orc::nrbf::ToJson(r).dump(2); }, record);
    Check(orc::nrbf::FromJsonTextAny<orc::AnyRecord>(printed) == record);
    return 0;
}

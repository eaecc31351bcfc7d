// libFuzzer target of the save-file reader. Any bytes give a record or an error text, never a
// crash, a hang or an allocation out of proportion to the input; what the quick path reads, the
// two passes read the same; a record that reads writes back to bytes that read as the same
// record, and writing that again gives the same bytes.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORCHARDINE_BENCH=OFF \
//       -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined   # coverage of the library too
//   cmake --build build-fuzz --target nrbf_fuzz
//   build-fuzz/nrbf_fuzz -dict=fuzz/nrbf_fuzz.dict -malloc_limit_mb=64 fuzz-out/nrbf fuzz/nrbf_seeds
//
// fuzz/nrbf_seeds holds the interop samples (tests/interop) as mono's BinaryFormatter writes them,
// with the shared-reference graphs only it can write.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "core/save_records.hpp"
#include "platform/nrbf/reader.hpp"
#include "platform/nrbf/writer.hpp"

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}

// The quick path of the reference's layout takes no stream the two passes refuse, and reads the
// same record.
template <class T>
void CheckQuickPath(orc::nrbf::Reader& reader, std::span<const std::uint8_t> bytes) {
    static orc::nrbf::DirectReader direct;
    std::optional<T> quick;
    if (!direct.Read(bytes, quick)) return;
    orc::nrbf::ReadResult<T> twoPasses = reader.ReadInTwoPasses<T>(bytes);
    Check(twoPasses.value && *twoPasses.value == *quick);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static orc::nrbf::Reader reader;
    static orc::nrbf::Writer writer;
    CheckQuickPath<orc::InventoryData>(reader, {data, size});
    CheckQuickPath<orc::KitchenData>(reader, {data, size});
    CheckQuickPath<orc::DiningData>(reader, {data, size});
    orc::nrbf::ReadResult<orc::AnyRecord> r = reader.ReadAny<orc::AnyRecord>({data, size});
    if (!r.value) {
        Check(!r.error.empty());
        return 0;
    }
    std::visit(
        [](const auto& record) {
            using T = std::decay_t<decltype(record)>;
            auto written = writer.Write(record);
            std::vector<std::uint8_t> first(written.begin(), written.end());
            orc::nrbf::ReadResult<T> again = reader.Read<T>(first);
            Check(again.value && *again.value == record);
            auto second = writer.Write(*again.value);
            Check(std::equal(first.begin(), first.end(), second.begin(), second.end()));
        },
        *r.value);
    return 0;
}

// libFuzzer target: any bytes as a save file. A record read back is always a whole one, and writing
// it and reading that again changes nothing.
#include "frame/GlobalData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto record = SaveData::SaveDataFromByte(bytes);
    if ((record != nullptr) != (size >= SaveData::SaveDataByteSize())) {
        std::abort();
    }
    if (!record) {
        return 0;
    }
    const std::vector<std::uint8_t> written = SaveData::SaveDataToByte(*record);
    const auto again = SaveData::SaveDataFromByte(written);
    if (written.size() != SaveData::SaveDataByteSize() || !again || SaveData::SaveDataToByte(*again) != written) {
        std::abort();
    }
    return 0;
}

// libFuzzer target: any bytes as the house banner's description, read as the server's JSON answer
// and then as a description.
#include "net/KelHttp.h"
#include "net/MyBanner.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const KelHttp::JsonBody read = KelHttp::ReadJsonBody(std::vector<std::uint8_t>(data, data + size));
    if (read.errNo == RESULT_ERROR_NO_NON) {
        if (!read.data.is_object() || !read.error.empty()) {
            std::abort(); // a success is an object, with nothing to report
        }
    } else if (read.error.empty()) {
        std::abort(); // a failure always says why
    }
    for (const bool google : {true, false}) {
        std::string error;
        if (!MyBanner::ReadDescription(read.data, google, error) && error.empty()) {
            std::abort();
        }
    }
    return 0;
}

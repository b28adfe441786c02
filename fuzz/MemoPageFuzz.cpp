// libFuzzer target: any bytes as a memo file, for a page of any small size (the first two bytes
// give its width and height). A file is taken whole or not at all: taken, it comes back as it was
// written and the page keeps its alpha; refused, the page is as it was.
#include "memo/Memo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t width = data[0] % 64 + 1;
    const std::size_t height = data[1] % 64 + 1;
    const std::vector<std::uint8_t> file(data + 2, data + size);
    Memo::PixelArray page(width * height * 4);
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 200 : i);
    }
    const Memo::PixelArray blank = page;
    const bool taken = Memo::PageFromFile(file, page);
    if (taken != (file.size() == width * height * 3)) {
        std::abort();
    }
    if (!taken && page != blank) {
        std::abort();
    }
    if (taken) {
        for (std::size_t i = 3; i < page.size(); i += 4) {
            if (page[i] != 200) {
                std::abort();
            }
        }
        if (Memo::PageToFile(page) != file) {
            std::abort();
        }
    }
    return 0;
}

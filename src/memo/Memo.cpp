#include "Memo.h"

Memo::Memo() {
    // A blank page is opaque white.
    for (PixelArray& page : m_buffer) {
        page.assign(PIXEL_COUNT * 4, 0xFF);
    }
}

Memo::PixelArray& Memo::GetBuffer(int no) {
    if (no < 0 || no >= MEMO_MAX) {
        m_none.clear();
        return m_none;
    }
    return m_buffer[static_cast<std::size_t>(no)];
}

static const kel::ComponentRegistration<Memo> g_memo("Memo");

/*
 * Paints on pages held as pixel arrays and mirrors the current one in a single texture. Start
 * decodes the blank picture, which fixes the size of pages, undo entries and texture; without it,
 * presses are ignored. A press stores an undo snapshot and paints a dot into the page array, and
 * RefreshTexture copies the painted rectangle to the texture. From then on Update extends the
 * stroke, acts on the answer of the yes/no window and runs the capture. Undo, redo, clearing and a
 * change of page redraw the whole page through SetBuffer.
 */
#include "Memo.h"
#include "MemoHost.h"

#include "frame/GlobalData.h"
#include "frame/KelTouch.h"
#include "frame/ParentScene.h"

#include "engine/AnimController.h"
#include "engine/AssetLoader.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneNode.h"
#include "engine/Texture.h"
#include "engine/UiButton.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// About 0.66, which lies below the 0.8 that OnAlphaChange tests, so the alpha alone tells the two
// looks apart.
constexpr float kTranslucent = 169.0f / 255.0f;

// Clamps first, because converting a float that does not fit a byte is undefined. The fraction is
// dropped: 0.5 becomes 127.
std::uint8_t Channel(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

// The pixels of an image's picture, decoded from its sprite; none when it has no readable picture.
std::unique_ptr<kel::PixelTexture> ReadPicture(const kel::UiImage* image) {
    if (!image || image->Sprite().Empty()) {
        return nullptr;
    }
    kel::AssetLoader& assets = kel::Engine::Get().Assets();
    const auto path = assets.ResolveKey(image->Sprite().key);
    // A key that does not resolve and a file that cannot be read both leave bytes empty, so the
    // caller gets null in either case.
    const auto bytes = path ? assets.ReadFileBytes(*path) : std::nullopt;
    std::string error;
    return bytes ? kel::DecodePicture(*bytes, 4096, error) : nullptr;
}

void SetInteractable(kel::UiButton* button, bool interactable) {
    if (button) {
        button->SetInteractable(interactable);
    }
}

} // namespace

void MemoEvent::OnPointerDown(kel::PointerEvent& event) {
    // Until Memo::Start has set m_object, a press does nothing.
    if (m_object) {
        m_object->OnPointerDown(event);
    }
}

// Constructor and destructor are defined here, not in the header, because the unique_ptr members
// need the complete texture types, which the header only forward-declares.
Memo::Memo() = default;
Memo::~Memo() = default;

void Memo::Reflect(kel::TypeBuilder& type) {
    type.Field("m_image", &Memo::m_image);
    type.Field("m_colorImage", &Memo::m_colorImage);
    type.Field("m_hintImage", &Memo::m_hintImage);
    type.Field("m_event", &Memo::m_event);
    type.Field("m_penImage", &Memo::m_penImage);
    type.Field("m_penSelect", &Memo::m_penSelect);
    type.Field("m_colorSelect", &Memo::m_colorSelect);
    type.Field("m_fileSelect", &Memo::m_fileSelect);
    type.Field("m_selectBG", &Memo::m_selectBG);
    type.Field("m_colorSelectImage", &Memo::m_colorSelectImage);
    type.Field("m_scene", &Memo::m_scene);
    type.Field("m_renderCamera", &Memo::m_renderCamera);
    type.Field("m_renderSize", &Memo::m_renderSize);
    type.Field("m_undoButton", &Memo::m_undoButton);
    type.Field("m_redoButton", &Memo::m_redoButton);
    type.Field("m_alphaText", &Memo::m_alphaText);
    type.Field("m_fileButton", &Memo::m_fileButton);
    type.Field("m_pageText", &Memo::m_pageText);
    type.Handler("OnButtonPush", &Memo::OnButtonPush);
    type.Handler("OnSelectPen", &Memo::OnSelectPen);
    type.Handler("OnSetColor", &Memo::OnSetColor);
    type.Handler("OnSaveFileNo", &Memo::OnSaveFileNo);
    type.Handler("SelectOff", &Memo::SelectOff);
    type.Handler("OnAlphaChange", &Memo::OnAlphaChange);
    type.Handler("OnUndoButton", &Memo::OnUndoButton);
    type.Handler("OnRedoButton", &Memo::OnRedoButton);
}

static const kel::ComponentRegistration<Memo> g_memo("Memo");
static const kel::ComponentRegistration<MemoEvent> g_memoEvent("MemoEvent");

// --- Start-up and release ------------------------------------------------------------------------

void Memo::Start() {
    ParentScene::SetText(m_alphaText, "ST_MENU028");
    ShowPageNumber();
    SetInteractable(m_undoButton, false);
    SetInteractable(m_redoButton, false);
    if (m_event) {
        m_event->SetItemObject(this);
    }
    if (m_colorImage) {
        m_colorImage->SetColor(m_setColor);
    }
    SelectOff();
    if (m_image) {
        m_imagePos = KelTouch::ChangeGamePos(m_image->Node());
    }
    // The blank picture decides the page size. Without it the pages stay empty and m_drawTexture
    // stays null, which is what OnPointerDown and RefreshTexture test.
    const std::unique_ptr<kel::PixelTexture> blank = ReadPicture(m_image);
    if (!blank) {
        kel::DevLog("not texture 2d");
        return;
    }
    m_width = blank->Width();
    m_height = blank->Height();
    m_initBuffer = blank->Bytes();
    // The hint picture is read at the same byte offsets as the page, so one of another size is
    // left out, and SetHintColorDot then paints plain colour.
    if (const auto hint = ReadPicture(m_hintImage); hint && hint->Bytes().size() == m_initBuffer.size()) {
        m_hintBuffer = hint->Bytes();
    }
    // Entries get their full size now because SetNextUndoClass copies a page into them without
    // resizing; a shorter entry would be written past its end.
    for (UNDO_CLASS& entry : m_undoBuffer) {
        entry.buffer.assign(m_initBuffer.size(), 0);
    }
    // Each page starts as a copy of the blank picture, which also gives it the alpha values that
    // PageFromFile keeps.
    for (PixelArray& page : m_buffer) {
        page = m_initBuffer;
    }
    m_drawTexture = std::make_unique<kel::PixelTexture>(m_width, m_height);
    m_drawTexture->MutableBytes() = Current();
    m_drawTexture->Apply();
    // m_image cannot be null here, since the blank picture was read from it. It gets a plain
    // pointer; the pad keeps ownership.
    m_image->SetPixelTexture(m_drawTexture.get());
    m_renderTexture = std::make_unique<kel::RenderTarget>(static_cast<int>(m_renderSize.x), static_cast<int>(m_renderSize.y));
    if (auto* camera = m_renderCamera ? m_renderCamera->GetComponent<kel::Camera>() : nullptr) {
        camera->SetTarget(m_renderTexture.get());
    }
}

void Memo::OnDestroy() {
    for (UNDO_CLASS& entry : m_undoBuffer) {
        PixelArray().swap(entry.buffer);
    }
    for (PixelArray& page : m_buffer) {
        PixelArray().swap(page);
    }
    // The image and the camera were given plain pointers to textures this object owns, so both are
    // detached before those textures are destroyed. Either may already be destroyed itself, hence
    // the checks.
    if (m_image && !m_image->IsDestroyed()) {
        m_image->SetPixelTexture(nullptr);
    }
    if (auto* camera = m_renderCamera && !m_renderCamera->IsDestroyed() ? m_renderCamera->GetComponent<kel::Camera>() : nullptr) {
        camera->SetTarget(nullptr);
    }
    m_drawTexture.reset();
}

// --- Pages ---------------------------------------------------------------------------------------

Memo::PixelArray& Memo::GetBuffer(int no) {
    if (no < 0 || no >= MEMO_MAX) {
        // Cleared on each call, so whatever a caller wrote into the stand-by array for a bad page
        // number is not seen by the next one.
        m_none.clear();
        return m_none;
    }
    return m_buffer[static_cast<std::size_t>(no)];
}

// The range tests come first and stop the array from being indexed with a bad number; such a page
// counts as unchanged.
bool Memo::IsPageChanged(int no) const { return no >= 0 && no < MEMO_MAX && m_pageChanged[static_cast<std::size_t>(no)]; }

std::vector<std::uint8_t> Memo::PageToFile(const PixelArray& page) {
    std::vector<std::uint8_t> file;
    file.reserve(PageFileBytes(page));
    // Takes three bytes of every four: a page of 8 bytes, two pixels, becomes a file of 6.
    for (std::size_t i = 0; i + 3 < page.size(); i += 4) {
        file.insert(file.end(), {page[i], page[i + 1], page[i + 2]});
    }
    return file;
}

bool Memo::PageFromFile(const std::vector<std::uint8_t>& file, PixelArray& page) {
    const std::size_t pixels = page.size() / 4;
    if (pixels == 0 || file.size() != PageFileBytes(page)) {
        return false;
    }
    for (std::size_t p = 0; p < pixels; ++p) {
        // The file advances by 3 bytes and the page by 4. Pixel 2 goes from file bytes 6 to 8 into
        // page bytes 8 to 10, and its alpha at byte 11 stays.
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(p * 3), 3, page.begin() + static_cast<std::ptrdiff_t>(p * 4));
    }
    return true;
}

void Memo::SetBuffer() {
    // Marks the whole page as painted. This is needed when the array was replaced or another page
    // chosen, as only PaintSquare records changes by itself.
    m_dirtyFirst = 0;
    m_dirtyEnd = m_height;
    m_dirtyLeft = 0;
    m_dirtyRight = m_width;
    RefreshTexture();
}

void Memo::RefreshTexture() {
    if (!m_drawTexture) {
        return;
    }
    const int first = m_fullUploads ? 0 : m_dirtyFirst;
    const int end = m_fullUploads ? m_height : m_dirtyEnd;
    const int left = m_fullUploads ? 0 : m_dirtyLeft;
    const int right = m_fullUploads ? m_width : m_dirtyRight;
    if (first < end && left < right) {
        const auto from = static_cast<std::size_t>(left) * 4;
        const auto count = static_cast<std::ptrdiff_t>(right - left) * 4;
        for (int y = first; y < end; ++y) {
            // Byte offset of the first changed pixel in the row. With a width of 100, row 2 and
            // left 5 it is 2 * 100 * 4 + 20 = 820.
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) * 4 + from;
            std::copy_n(Current().begin() + static_cast<std::ptrdiff_t>(at), count,
                        m_drawTexture->MutableBytes().begin() + static_cast<std::ptrdiff_t>(at));
        }
        m_drawTexture->ApplyRect(left, first, right, end);
    }
    // Leaves an inside-out, empty rectangle: the first min and max in PaintSquare then take
    // exactly the painted square, and a refresh with nothing painted copies nothing.
    m_dirtyFirst = m_height;
    m_dirtyEnd = 0;
    m_dirtyLeft = m_width;
    m_dirtyRight = 0;
}

// --- Painting ------------------------------------------------------------------------------------

template <class Paint> void Memo::PaintSquare(int cx, int cy, Paint paint) {
    // SetPen stores any number, so the index is clamped here before it reaches the table.
    const int w = PEN_WIDTH[static_cast<std::size_t>(std::clamp(m_setDot, 0, 2))];
    const int x0 = cx - w / 2;
    const int y0 = cy - w / 2;
    // Cuts the square to the page, so a dot near an edge is painted in part and one wholly outside
    // not at all. With w 8 and cx 2, x0 is -2 and columns 0 to 5 are painted.
    const int yBegin = std::max(0, y0);
    const int yEnd = std::min(m_height, y0 + w);
    const int xBegin = std::max(0, x0);
    const int xEnd = std::min(m_width, x0 + w);
    if (yBegin >= yEnd || xBegin >= xEnd) {
        return;
    }
    for (int y = yBegin; y < yEnd; ++y) {
        for (int x = xBegin; x < xEnd; ++x) {
            // paint receives the byte offset of the pixel's red channel, hence the factor 4.
            paint(static_cast<std::size_t>(x + y * m_width) * 4);
        }
    }
    // The rectangle only grows between refreshes, so the many dots of one line end up in a single
    // upload that encloses them all.
    m_dirtyFirst = std::min(m_dirtyFirst, yBegin);
    m_dirtyEnd = std::max(m_dirtyEnd, yEnd);
    m_dirtyLeft = std::min(m_dirtyLeft, xBegin);
    m_dirtyRight = std::max(m_dirtyRight, xEnd);
}

std::array<std::uint8_t, 4> Memo::PenColour() const {
    return {Channel(m_setColor.r), Channel(m_setColor.g), Channel(m_setColor.b), Channel(m_setColor.a)};
}

void Memo::SetColorDot(int cx, int cy) {
    const auto colour = PenColour();
    PixelArray& page = Current();
    PaintSquare(cx, cy, [&](std::size_t i) { std::copy(colour.begin(), colour.end(), page.begin() + static_cast<std::ptrdiff_t>(i)); });
}

void Memo::SetHintColorDot(int cx, int cy) {
    if (m_hintBuffer.empty()) {
        SetColorDot(cx, cy);
        return;
    }
    const auto colour = PenColour();
    PixelArray& page = Current();
    PaintSquare(cx, cy, [&](std::size_t i) {
        // Where the hint picture is fully transparent the pen's colour is used; elsewhere the
        // hint's own pixel is copied, so the picture appears under the brush.
        const auto* source = m_hintBuffer[i + 3] == 0 ? colour.data() : &m_hintBuffer[i];
        std::copy_n(source, 4, page.begin() + static_cast<std::ptrdiff_t>(i));
    });
}

// Calls dot once for each step along the longer axis, so neighbouring dots are never more than one
// pixel apart on either axis. Counting starts at the end with the lower coordinate on that axis,
// so a line and its reverse give the same dots. The point counted from gets no dot of its own.
template <class DotAt> void Memo::Line(int sx, int sy, int ex, int ey, DotAt dot) {
    const int dx = std::abs(sx - ex);
    const int dy = std::abs(sy - ey);
    // Besides having nothing to draw, a line of no length would divide by zero below.
    if (dx == 0 && dy == 0) {
        return;
    }
    if (dx < dy) {
        const bool fromEnd = ey < sy;
        const int startX = fromEnd ? ex : sx;
        const int startY = fromEnd ? ey : sy;
        const int deltaX = (fromEnd ? sx : ex) - startX;
        for (int i = 1; i <= dy; ++i) {
            dot(startX + i * deltaX / dy, startY + i);
        }
        return;
    }
    const bool fromEnd = ex < sx;
    const int startX = fromEnd ? ex : sx;
    const int startY = fromEnd ? ey : sy;
    const int deltaY = (fromEnd ? sy : ey) - startY;
    // From (0, 0) to (4, 2) the dots are (1, 0), (2, 1), (3, 1) and (4, 2), as the integer
    // division drops fractions.
    for (int j = 1; j <= dx; ++j) {
        dot(startX + j, startY + j * deltaY / dx);
    }
}

void Memo::SetColorLine(int sx, int sy, int ex, int ey) {
    Line(sx, sy, ex, ey, [this](int x, int y) { SetColorDot(x, y); });
}

void Memo::SetHintColorLine(int sx, int sy, int ex, int ey) {
    Line(sx, sy, ex, ey, [this](int x, int y) { SetHintColorDot(x, y); });
}

// Depends on the room number that MemoStart stored, so the choice between plain and hint brush
// follows the room the pad was last opened in.
bool Memo::HintBrush() const { return m_scene && m_scene->HintPictureIn(m_bgNo); }

void Memo::Dot(int cx, int cy) {
    if (HintBrush()) {
        SetHintColorDot(cx, cy);
    } else {
        SetColorDot(cx, cy);
    }
}

void Memo::DrawLine(int sx, int sy, int ex, int ey) {
    if (HintBrush()) {
        SetHintColorLine(sx, sy, ex, ey);
    } else {
        SetColorLine(sx, sy, ex, ey);
    }
}

// --- Strokes -------------------------------------------------------------------------------------

kel::Vec2 Memo::ChangeImagePos(kel::Vec2 pos) {
    // Reads the image's position again for each touch, so painting still lands under the pointer
    // after the image has moved.
    if (m_image) {
        m_imagePos = KelTouch::ChangeGamePos(m_image->Node());
    }
    // A touch exactly at m_imagePos becomes the middle of the page. On a page 400 wide, a touch 30
    // to the right of it gives x 230.
    return {pos.x - m_imagePos.x + static_cast<float>(m_width / 2), pos.y - m_imagePos.y + static_cast<float>(m_height / 2)};
}

kel::Vec2 Memo::PagePosition(int pointerId) {
    const kel::Vec2 page = ChangeImagePos(KelTouch::ChangeScreenPos(KelTouch::GetTouchPos(pointerId)));
    // Whole pixels let StrokeStep compare positions exactly: a move from 12.2 to 12.7 is still 12
    // and paints nothing.
    return {std::trunc(page.x), std::trunc(page.y)};
}

void Memo::OnPointerDown(const kel::PointerEvent& event) {
    // One stroke at a time: while a pointer is drawing, presses of others are ignored, since
    // m_touchId can follow just one.
    if (m_touchFlag || event.pointerId < -1 || !m_drawTexture) {
        return;
    }
    // Must come before the first dot, so that the snapshot holds the page without this stroke.
    // Later steps take none, which makes the whole stroke one undo step.
    SetNextUndoClass();
    m_touchId = event.pointerId;
    m_touchPos = PagePosition(m_touchId);
    Dot(static_cast<int>(m_touchPos.x), static_cast<int>(m_touchPos.y));
    RefreshTexture();
    m_touchFlag = true;
}

void Memo::StrokeStep() {
    if (!m_touchFlag) {
        return;
    }
    // The release is noticed here by asking for the touch on each frame; the pad receives no event
    // for it.
    if (!KelTouch::IsTouch(m_touchId)) {
        m_touchFlag = false;
        return;
    }
    const kel::Vec2 at = PagePosition(m_touchId);
    if (at.x != m_touchPos.x || at.y != m_touchPos.y) {
        PaintStroke(static_cast<int>(m_touchPos.x), static_cast<int>(m_touchPos.y), static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // The next step starts where this one ended, which joins the segments into one stroke.
    m_touchPos = at;
}

void Memo::PaintStroke(int sx, int sy, int ex, int ey) {
    DrawLine(sx, sy, ex, ey);
    RefreshTexture();
}

// --- Undo ----------------------------------------------------------------------------------------

// Every change of a page takes its snapshot here first, so this is where a page becomes changed.
void Memo::SetNextUndoClass() {
    m_pageChanged[static_cast<std::size_t>(buffNo)] = true;
    if (m_undoNum > UNDO_MAX - 1) {
        // The oldest entry is dropped and its array reused for the newest.
        std::rotate(m_undoBuffer.begin(), m_undoBuffer.begin() + 1, m_undoBuffer.end());
        std::copy(Current().begin(), Current().end(), m_undoBuffer[UNDO_MAX - 1].buffer.begin());
        m_undoNum = UNDO_MAX;
        m_undoMax = UNDO_MAX;
    } else {
        std::copy(Current().begin(), Current().end(), m_undoBuffer[static_cast<std::size_t>(m_undoNum)].buffer.begin());
        // m_undoMax counts the valid entries. After an undo it falls back to just past the new
        // entry, which discards the redo steps: m_undoNum 2 with m_undoMax 4 gives 3. At the end
        // of the history it grows by one together with m_undoNum.
        m_undoMax = m_undoNum < m_undoMax ? m_undoNum + 1 : m_undoMax + 1;
        ++m_undoNum;
    }
    SetInteractable(m_undoButton, true);
    SetInteractable(m_redoButton, false);
}

void Memo::ShowUndoButtons() {
    SetInteractable(m_undoButton, m_undoNum > 0);
    // Redo needs an entry after the one on show. With m_undoNum 3 and m_undoMax 4, entry 3 is the
    // newest and the button stays off.
    SetInteractable(m_redoButton, m_undoNum + 1 < m_undoMax);
}

void Memo::OnUndoButton() {
    if (m_undoNum <= 0) {
        return;
    }
    if (m_scene) {
        m_scene->MemoScene().CursorSePlay();
    }
    // Equal counts mean that the page as it looks now is in no snapshot, so it is stored first for
    // redo to return to. After three strokes both counts are 3: the page goes into entry 3, both
    // become 4, and the two decrements lead to entry 2, the page before the third stroke. When the
    // entries are full, storing it drops the oldest one.
    if (m_undoNum >= m_undoMax) {
        SetNextUndoClass();
        --m_undoNum;
    }
    --m_undoNum;
    Current() = m_undoBuffer[static_cast<std::size_t>(m_undoNum)].buffer;
    SetBuffer();
    SetInteractable(m_undoButton, m_undoNum > 0);
    SetInteractable(m_redoButton, true);
}

void Memo::OnRedoButton() {
    if (m_undoNum + 1 >= m_undoMax) {
        return;
    }
    if (m_scene) {
        m_scene->MemoScene().CursorSePlay();
    }
    // Going on from m_undoNum 2 and m_undoMax 4, this shows entry 3. Nothing is stored, as the
    // page on show already has its own entry.
    ++m_undoNum;
    Current() = m_undoBuffer[static_cast<std::size_t>(m_undoNum)].buffer;
    SetBuffer();
    SetInteractable(m_undoButton, true);
    SetInteractable(m_redoButton, m_undoNum + 1 < m_undoMax);
}

// --- The panel -----------------------------------------------------------------------------------

void Memo::SetAnimStart(bool open) {
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetBool("Start", open);
    }
}

void Memo::MemoStart(int bgNo) {
    // The undo history outlives closing the pad, so the buttons are set from the counts instead of
    // being switched off.
    ShowUndoButtons();
    m_bgNo = bgNo;
    for (std::size_t i = 0; i < m_fileButton.size(); ++i) {
        // The button of the page on show is disabled, so only another page can be chosen.
        SetInteractable(m_fileButton[i], static_cast<int>(i) != buffNo);
    }
    SetAnimStart(true);
}

void Memo::SelectOff() {
    kel::SetActive(m_penSelect, false);
    kel::SetActive(m_colorSelect, false);
    kel::SetActive(m_fileSelect, false);
    kel::SetActive(m_selectBG, false);
}

void Memo::TogglePopUp(kel::SceneNode* popUp) {
    // Has to be read before SelectOff, which hides the pop-up and would make each press look like
    // an opening one.
    const bool showing = popUp && popUp->IsActiveSelf();
    SelectOff();
    if (showing) {
        if (m_scene) {
            m_scene->MemoScene().CancelSePlay();
        }
        return;
    }
    if (m_scene) {
        m_scene->MemoScene().KetteiSePlay();
    }
    kel::SetActive(popUp, true);
    kel::SetActive(m_selectBG, true);
}

void Memo::OnButtonPush(int no) {
    // While a capture is under way the panel's buttons are dead; an undo or a clear in between
    // would be mixed up with the pixels about to be read.
    if (m_renderMemo != 0) {
        return;
    }
    const auto decide = [this] {
        SelectOff();
        if (m_scene) {
            m_scene->MemoScene().KetteiSePlay();
        }
    };
    switch (no) {
    case 0: TogglePopUp(m_penSelect); break;
    case 1: TogglePopUp(m_colorSelect); break;
    case 2:
        decide();
        // Only notes what was asked. The page is left alone until PhaseStep sees the answer.
        m_question = MEMO_CLEAR_QUESTION;
        if (m_scene) {
            m_scene->MemoScene().StartYNWindow(GlobalData::GetStringData("ST_MENU002"));
        }
        break;
    case 3:
        decide();
        if (m_scene) {
            m_scene->StartMemoSave();
        }
        break;
    case 4:
        // Closing starts a save as button 3 does, but with the cancel sound, which is why it does
        // not go through decide.
        if (m_scene) {
            m_scene->StartMemoSave();
        }
        SelectOff();
        if (m_scene) {
            m_scene->MemoScene().CancelSePlay();
        }
        SetAnimStart(false);
        break;
    case 5:
        decide();
        m_question = MEMO_CAPTURE_QUESTION;
        if (m_scene) {
            m_scene->MemoScene().StartYNWindow(GlobalData::GetStringData("ST_MENU023"));
        }
        break;
    case 6: TogglePopUp(m_fileSelect); break;
    case 7: OnUndoButton(); break;
    case 8: OnRedoButton(); break;
    default: break;
    }
}

void Memo::OnSelectPen(int no) {
    if (no < 0 || no >= static_cast<int>(PEN_WIDTH.size())) {
        return;
    }
    m_setDot = no;
    if (m_penImage) {
        // The pen button's picture grows with the pen; its sides of 10, 30 and 50 are separate
        // from the brush widths 4, 8 and 16.
        const auto side = static_cast<float>(PEN_BUTTON_WIDTH[static_cast<std::size_t>(no)]);
        m_penImage->SetSize({side, side});
    }
    if (m_scene) {
        m_scene->MemoScene().KetteiSePlay();
    }
    SelectOff();
}

void Memo::OnSetColor(int no) {
    if (no < 0 || static_cast<std::size_t>(no) >= m_colorSelectImage.size() || !m_colorSelectImage[static_cast<std::size_t>(no)]) {
        return;
    }
    // The swatch's own colour is the palette, so recolouring a swatch in the scene changes the pen
    // without a change here.
    m_setColor = m_colorSelectImage[static_cast<std::size_t>(no)]->GetColor();
    if (m_colorImage) {
        m_colorImage->SetColor(m_setColor);
    }
    if (m_scene) {
        m_scene->MemoScene().KetteiSePlay();
    }
    SelectOff();
}

void Memo::ShowPageNumber() {
    if (m_pageText) {
        // Pages count from 0 inside and from 1 on screen: buffNo 0 shows as 1 / 10.
        m_pageText->SetText(std::to_string(buffNo + 1) + " / " + std::to_string(MEMO_MAX));
    }
}

void Memo::OnSaveFileNo(int no) {
    if (no < 0 || no >= MEMO_MAX) {
        return;
    }
    // All pages share one undo history. It is emptied here because its snapshots show the page
    // being left, and an undo would copy them over the new one.
    m_undoNum = 0;
    m_undoMax = 0;
    buffNo = no;
    ShowPageNumber();
    for (std::size_t i = 0; i < m_fileButton.size(); ++i) {
        SetInteractable(m_fileButton[i], static_cast<int>(i) != no);
    }
    SetInteractable(m_undoButton, false);
    SetInteractable(m_redoButton, false);
    // Comes after buffNo has changed, since the refresh copies whichever page is current.
    SetBuffer();
    if (m_scene) {
        m_scene->MemoScene().KetteiSePlay();
    }
    SelectOff();
}

void Memo::OnAlphaChange() {
    if (m_scene) {
        m_scene->MemoScene().CursorSePlay();
    }
    if (!m_image) {
        return;
    }
    // Any alpha below 0.8 counts as the translucent look, so no exact comparison of floats is
    // needed.
    const bool opaqueNext = m_image->GetColor().a < 0.8f;
    m_image->SetAlpha(opaqueNext ? 1.0f : kTranslucent);
    ParentScene::SetText(m_alphaText, opaqueNext ? "ST_MENU029" : "ST_MENU028");
}

// --- The frame -----------------------------------------------------------------------------------

void Memo::PhaseStep() {
    if (m_question == MEMO_NO_QUESTION || !m_scene) {
        return;
    }
    const int answer = m_scene->MemoScene().GetWindowSelectButton();
    if (answer < 0) {
        return;
    }
    if (answer == 0) {
        // Stored before either action, so both a clear and a capture can be undone and mark the
        // page as changed.
        SetNextUndoClass();
        if (m_question == MEMO_CLEAR_QUESTION) {
            Current() = m_initBuffer;
            SetBuffer();
        } else {
            // The camera is switched on only for the capture; CaptureStep reads its target on the
            // next frame and switches it off again.
            kel::SetActive(m_renderCamera, true);
            m_renderMemo = 1;
        }
    }
    // Reached for every answer, so a no just drops the question and the page stays as it was.
    m_question = MEMO_NO_QUESTION;
}

void Memo::CaptureStep() {
    if (m_renderMemo == 1) {
        m_renderMemo = 2; // the camera draws during this frame
        return;
    }
    if (m_renderMemo != 2) {
        return;
    }
    // Reading works on the active target, so the one in use before is remembered and put back
    // afterwards.
    kel::RenderTarget* previous = kel::RenderTarget::Active();
    kel::RenderTarget::SetActive(m_renderTexture.get());
    if (m_drawTexture && m_renderTexture) {
        m_renderTexture->ReadPixels(0, 0, m_renderTexture->Width(), m_renderTexture->Height(), *m_drawTexture, 0, 40);
        m_drawTexture->Apply();
        // Takes over the whole texture, not just the captured part. That keeps the rest of the
        // drawing because RefreshTexture has kept texture and page the same.
        Current() = m_drawTexture->Bytes();
    }
    kel::RenderTarget::SetActive(previous);
    kel::SetActive(m_renderCamera, false);
    m_renderMemo = 0;
}

// The order matters for the capture: a yes in PhaseStep sets m_renderMemo to 1 and CaptureStep
// raises it to 2 in the same frame, so the pixels are read one frame later, once the camera has
// drawn.
void Memo::Update() {
    StrokeStep();
    PhaseStep();
    CaptureStep();
}

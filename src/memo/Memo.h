#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEvent.h"
#include "engine/Reflection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kel {
class PixelTexture;
class RenderTarget;
class SceneNode;
class UiButton;
class UiImage;
class UiText;
} // namespace kel
class MemoHost;
class Memo;

// The pointer receiver on the memo page: a press starts a stroke.
class MemoEvent : public kel::Component, public kel::PointerReceiver {
public:
    MemoEvent() : PointerReceiver(kel::PointerMask(kel::PointerEventKind::Down)) {}
    void SetItemObject(Memo* memo) { m_object = memo; }
    void OnPointerDown(kel::PointerEvent& event) override;

    static void Reflect(kel::TypeBuilder&) {}

private:
    Memo* m_object = nullptr;
};

// The memo pad: ten pages drawn with a square brush in three sizes and a palette of colours, with
// an undo ring, clearing, a capture of the room view, a translucent look and, in the mask stall on
// the second night, a hidden picture that the brush uncovers. Pages are RGBA with 8 bits a channel,
// rows from the bottom (index x + y × width); the play scene writes and reads them as memo files,
// and writes back only the pages the player has changed, so that a file it could not read stays.
class Memo : public kel::Component {
public:
    static constexpr int UNDO_MAX = 10;
    static constexpr int MEMO_MAX = 10;
    static constexpr std::array<int, 3> PEN_WIDTH{4, 8, 16};
    static constexpr std::array<int, 3> PEN_BUTTON_WIDTH{10, 30, 50};
    using PixelArray = std::vector<std::uint8_t>;

    Memo();
    ~Memo() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void MemoStart(int bgNo);
    // Page `no` (0 to 9); empty for any other number and before the pad has started.
    PixelArray& GetBuffer(int no);
    // Shows the current page.
    void SetBuffer();
    // Whether the player has drawn on, cleared or captured into page `no` since the pad started.
    bool IsPageChanged(int no) const;
    // A memo file: red, green and blue of each pixel of the page in order, no header, no alpha.
    static std::vector<std::uint8_t> PageToFile(const PixelArray& page);
    // The size of the memo file of `page`: the one size a memo file is read at.
    static std::size_t PageFileBytes(const PixelArray& page) { return page.size() / 4 * 3; }
    // Sets red, green and blue of every pixel of `page` from a memo file, keeping alpha; false, with
    // the page as it was, when the file is not exactly three bytes for each of its pixels.
    static bool PageFromFile(const std::vector<std::uint8_t>& file, PixelArray& page);
    void OnButtonPush(int no);
    void OnSelectPen(int no);
    void OnSetColor(int no);
    void OnSaveFileNo(int no);
    void SelectOff();
    void OnAlphaChange();
    void OnUndoButton();
    void OnRedoButton();
    void OnPointerDown(const kel::PointerEvent& event);

    // Painting, in page pixels.
    void SetColorDot(int cx, int cy);
    void SetColorLine(int sx, int sy, int ex, int ey);
    // One moved step of a stroke: the line painted with the pen and its rows put in the texture.
    void PaintStroke(int sx, int sy, int ex, int ey);
    void SetHintColorDot(int cx, int cy);
    void SetHintColorLine(int sx, int sy, int ex, int ey);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Page() const { return buffNo; }
    int UndoNum() const { return m_undoNum; }
    int UndoMax() const { return m_undoMax; }
    bool IsStroking() const { return m_touchFlag; }
    void SetColor(kel::Color color) { m_setColor = color; }
    void SetPen(int no) { m_setDot = no; }
    const kel::PixelTexture* DrawTexture() const { return m_drawTexture.get(); }
    // Redraws the whole texture from the page on every change instead of the changed rows (for
    // measuring what the row updates save).
    void SetFullUploads(bool full) { m_fullUploads = full; }

    static void Reflect(kel::TypeBuilder& type);

private:
    struct UNDO_CLASS {
        PixelArray buffer;
    };
    template <class Paint> void PaintSquare(int cx, int cy, Paint paint);
    template <class Dot> void Line(int sx, int sy, int ex, int ey, Dot dot);
    std::array<std::uint8_t, 4> PenColour() const;
    bool HintBrush() const;
    void Dot(int cx, int cy);
    void DrawLine(int sx, int sy, int ex, int ey);
    void SetNextUndoClass();
    void ShowUndoButtons();
    void ShowPageNumber();
    void RefreshTexture();
    kel::Vec2 ChangeImagePos(kel::Vec2 pos);
    kel::Vec2 PagePosition(int pointerId);
    void TogglePopUp(kel::SceneNode* popUp);
    void StrokeStep();
    void PhaseStep();
    void CaptureStep();
    PixelArray& Current() { return m_buffer[static_cast<std::size_t>(buffNo)]; }
    void SetAnimStart(bool open);

    // The scene's parts of the pad.
    kel::UiImage* m_image = nullptr;
    kel::UiImage* m_colorImage = nullptr;
    kel::UiImage* m_hintImage = nullptr;
    MemoEvent* m_event = nullptr;
    kel::SceneNode* m_penImage = nullptr;
    kel::SceneNode* m_penSelect = nullptr;
    kel::SceneNode* m_colorSelect = nullptr;
    kel::SceneNode* m_fileSelect = nullptr;
    kel::SceneNode* m_selectBG = nullptr;
    std::vector<kel::UiImage*> m_colorSelectImage;
    MemoHost* m_scene = nullptr;
    kel::SceneNode* m_renderCamera = nullptr;
    kel::Vec2 m_renderSize{360.0f, 360.0f}; // the capture's size in page pixels
    std::unique_ptr<kel::RenderTarget> m_renderTexture;
    kel::UiButton* m_undoButton = nullptr;
    kel::UiButton* m_redoButton = nullptr;
    kel::UiText* m_alphaText = nullptr;
    std::vector<kel::UiButton*> m_fileButton;
    kel::UiText* m_pageText = nullptr; // which of the pages is shown

    int m_renderMemo = 0;
    bool m_touchFlag = false;
    int m_touchId = 0;
    kel::Vec2 m_touchPos;
    kel::Vec2 m_imagePos;
    std::unique_ptr<kel::PixelTexture> m_drawTexture;
    int buffNo = 0;
    std::array<PixelArray, MEMO_MAX> m_buffer;
    std::array<bool, MEMO_MAX> m_pageChanged{};
    std::array<UNDO_CLASS, UNDO_MAX> m_undoBuffer;
    int m_undoNum = 0;
    int m_undoMax = 0;
    PixelArray m_initBuffer;
    kel::Color m_setColor{0.0f, 0.0f, 0.0f, 1.0f};
    int m_setDot = 0;
    // The question the pad waits for an answer to.
    enum QUESTION { MEMO_NO_QUESTION, MEMO_CLEAR_QUESTION, MEMO_CAPTURE_QUESTION };
    QUESTION m_question = MEMO_NO_QUESTION;
    int m_bgNo = 0;
    PixelArray m_hintBuffer;
    int m_width = 0;
    int m_height = 0;
    // What was painted since the texture was last refreshed: columns [m_dirtyLeft, m_dirtyRight) of
    // rows [m_dirtyFirst, m_dirtyEnd).
    int m_dirtyFirst = 0;
    int m_dirtyEnd = 0;
    int m_dirtyLeft = 0;
    int m_dirtyRight = 0;
    bool m_fullUploads = false;
    PixelArray m_none;
};

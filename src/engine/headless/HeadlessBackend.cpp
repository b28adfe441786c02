#include "HeadlessBackend.h"

namespace kel {

HeadlessBackend::HeadlessBackend(std::filesystem::path dataFolder, Vec2 screenSize)
    : m_platform(std::move(dataFolder)), m_screenSize(screenSize) {}

float HeadlessBackend::BeginFrame(Input&) { return m_frameTime; }

void HeadlessBackend::Render(Engine&) {}

} // namespace kel

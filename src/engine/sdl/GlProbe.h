#pragma once

#include <string>

namespace kel {

// Asks a child process what GL the machine has (GL_RENDERER), so that this process never loads a
// GL it will not draw with: a software GL's libraries alone hold some 60 MiB once loaded. The
// child starts at once and answers while the window opens. Start it before SDL's video starts and
// while the process has one thread, as a child of a fork should be.
class GlProbe {
public:
    GlProbe() = default;
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    ~GlProbe();

    void Start();
    bool Started() const { return m_child > 0; }
    // The GL's name, once the child has said it; "" when it found no GL or did not answer in time.
    std::string Answer();

private:
    void Reap();

    int m_child = -1;
    int m_pipe = -1;
};

} // namespace kel

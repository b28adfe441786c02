#pragma once

#include <cstdint>
#include <string>

namespace kel {

// Asks a child process what GL the machine has (GL_RENDERER), so that this process never loads a
// GL it will not draw with: a software GL's libraries alone hold some 60 MiB once loaded. The
// child starts at once and answers while the window opens and the boot begins. Start it before
// SDL's video starts and while the process has one thread, as a child of a fork should be.
class GlProbe {
public:
    GlProbe() = default;
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    ~GlProbe();

    void Start();
    // False while the child has yet to answer; then true, with the GL's name in `name` ("" when it
    // found no GL or did not answer in time).
    bool Answered(std::string& name);

private:
    void Reap();

    int m_child = -1;
    int m_pipe = -1;
    std::uint64_t m_deadline = 0; // in SDL's ticks
    std::string m_name;
};

} // namespace kel

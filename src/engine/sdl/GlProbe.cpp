#include "GlProbe.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace kel {

namespace {

// A GL that does not answer in this time is taken for none.
constexpr int kAnswerMilliseconds = 3000;

// In the child: the name of the GL of a hidden window's context, "" without one.
std::string ReadGlRenderer() {
    // Mesa's software GL would start a drawing thread for every core only to say its name.
    setenv("LP_NUM_THREADS", "0", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return {};
    }
    std::string name;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    if (const GLubyte* renderer = getString ? getString(GL_RENDERER) : nullptr) {
        name = reinterpret_cast<const char*>(renderer);
    }
    return name;
}

} // namespace

GlProbe::~GlProbe() { Reap(); }

void GlProbe::Start() {
    int fds[2];
    if (m_child > 0 || pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // What a GL driver says on its way in is not the game's to show.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
            dup2(quiet, STDERR_FILENO);
            dup2(quiet, STDOUT_FILENO);
        }
        const std::string name = ReadGlRenderer();
        [[maybe_unused]] const ssize_t written = write(fds[1], name.data(), name.size());
        _exit(0); // nothing of the parent's to tidy up
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return;
    }
    m_child = child;
    m_pipe = fds[0];
    m_deadline = SDL_GetTicks64() + kAnswerMilliseconds;
}

bool GlProbe::Answered(std::string& name) {
    while (m_pipe >= 0) {
        pollfd readable{m_pipe, POLLIN, 0};
        const int ready = poll(&readable, 1, 0);
        if (ready == 0 && SDL_GetTicks64() < m_deadline) {
            return false;
        }
        char buffer[256];
        const ssize_t count = ready > 0 ? read(m_pipe, buffer, sizeof buffer) : 0;
        if (count <= 0) {
            // The child has said all it will, or took too long: what it said is the answer.
            Reap();
            break;
        }
        m_name.append(buffer, static_cast<std::size_t>(count));
    }
    name = m_name;
    return true;
}

void GlProbe::Reap() {
    if (m_pipe >= 0) {
        close(m_pipe);
        m_pipe = -1;
    }
    if (m_child > 0) {
        kill(m_child, SIGKILL); // gone already, unless it hung
        waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
}

} // namespace kel

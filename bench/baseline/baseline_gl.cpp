// A minimal SDL2 + OpenGL 3.3 program shaped like the game's window: the same
// size, one shader, a chosen number of draw calls per frame, and optionally
// the triangles the game submits (spread over the draws as a grid), since a
// software driver does vertex work on the submitting thread. Prints the CPU
// time per frame spent before the swap (the game logs the same figure, and
// its draw calls and triangles), so both can be timed whole or frame for frame.
//   baseline_gl [--frames N] [--draws N] [--triangles N] [--size WxH] [--msaa N]
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* VS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec4 uRect;
void main() { gl_Position = vec4(uRect.xy + aPos * uRect.zw, 0.0, 1.0); }
)";
const char* FS = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

GLuint Compile(GLenum type, const char* src) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "baseline_gl: shader does not compile\n");
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1, draws = 7, triangles = 0, width = 540, height = 960, msaa = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--draws")) draws = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--triangles")) triangles = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--msaa")) msaa = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        else {
            std::fprintf(stderr, "usage: baseline_gl [--frames N] [--draws N] [--triangles N] [--size WxH] [--msaa N]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "baseline_gl: no display: %s\n", SDL_GetError());
        return 3;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa);
    SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "baseline_gl: no GL 3.3 core context: %s\n", SDL_GetError());
        return 3;
    }
    SDL_GL_SetSwapInterval(0);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, VS));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, FS));
    glLinkProgram(program);
    const GLint uRect = glGetUniformLocation(program, "uRect");
    const GLint uColor = glGetUniformLocation(program, "uColor");
    // Each draw covers its square with a grid of its share of the triangles
    // (at least one quad), two triangles a cell.
    if (draws < 1) draws = 1;
    int cells = 1;
    while (2 * cells * cells * draws < triangles) ++cells;
    std::vector<float> grid;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const float x0 = static_cast<float>(x) / cells, x1 = static_cast<float>(x + 1) / cells;
            const float y0 = static_cast<float>(y) / cells, y1 = static_cast<float>(y + 1) / cells;
            grid.insert(grid.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
        }
    }
    const GLsizei vertsPerDraw = static_cast<GLsizei>(grid.size() / 2);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    using Clock = std::chrono::steady_clock;
    double cpu = 0.0;
    bool quit = false;
    for (int f = 0; f < frames && !quit; ++f) {
        const auto begin = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        for (int d = 0; d < draws; ++d) {
            const float t = static_cast<float>(d) / static_cast<float>(draws > 1 ? draws - 1 : 1);
            glUniform4f(uRect, -0.9f + 1.2f * t, -0.9f + 0.2f * static_cast<float>(f % 10) / 10.0f, 0.6f, 0.6f);
            glUniform4f(uColor, t, 0.5f, 1.0f - t, 1.0f);
            glDrawArrays(GL_TRIANGLES, 0, vertsPerDraw);
        }
        cpu += std::chrono::duration<double>(Clock::now() - begin).count();
        SDL_GL_SwapWindow(window);
    }
    std::fprintf(stderr, "baseline_gl: %d frames, %.2f ms CPU per frame, %d draw calls and %d triangles per frame\n",
                 frames, 1000.0 * cpu / frames, draws, draws * vertsPerDraw / 3);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

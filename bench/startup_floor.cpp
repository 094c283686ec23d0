// The floor that start-up is measured against: a bare window with an OpenGL context, one 512 x 512
// texture and a first frame drawn and presented, as plain as a program can make them.  This is a
// reference beside the game, not part of it, so it calls the window library directly.  Run alone it
// prints how long it took; bench_startup launches it beside the game and prints the ratio.
#include <SDL.h>
#include <GL/gl.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int, char**) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!c) {
        std::printf("no OpenGL context: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<unsigned char> texels(512 * 512 * 4);
    for (size_t k = 0; k < texels.size(); ++k) texels[k] = (unsigned char)(k * 7);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glViewport(0, 0, 1024, 768);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    SDL_GL_SwapWindow(w);
    glFinish();
    timespec t1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    const double cpu =
        1e3 * double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-3 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    std::printf("first frame %.1f ms after main, processor %.1f ms\n",
                1e3 * double(t1.tv_sec - t0.tv_sec) + 1e-6 * double(t1.tv_nsec - t0.tv_nsec), cpu);
    std::fflush(stdout);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}

// Giving the GLSL compiler's memory back once the program links of a start or a scene are over.
#pragma once

#include <GLES2/gl2.h>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The driver's GLSL compiler keeps several MB of caches (its built-in function library, type
// tables) from the first compile on. Programs are linked in bursts (a scene's start, its first
// frames' variants) and then drawn for a long time, so the compiler is released once no
// program has been linked for kShaderCompilerIdleFrames presented frames, and the freed pages
// go back to the system. A release inside a burst would make each of its later compiles build
// the caches again (at a start, more than the compiles' own work); the frame count is about
// half a second at the device's frame rate, longer than the gaps between a burst's links.
constexpr int kShaderCompilerIdleFrames = 30;

// Mesa's software renderer generates every shader's machine code with LLVM, whose library
// pages stay resident once they have been run through: its start-up alone touches about 35 MB
// of them, a scene's compiles about 25 MB (with both, a third of the game's memory). They are
// the library file's own pages, never written, so the process lets them go when the device has
// been made and whenever the compiler is released; a later compile reads the pages it needs
// back from the page cache.
inline constexpr const char* kDriverCompilerLibrary = "/libLLVM";

// Lets the resident code pages of the driver's code generator go (a debugger's breakpoints in
// them go with them). Nothing happens where no such library is loaded.
void DropDriverCompilerPages();
// The resident kilobytes of those pages (from the process's map: milliseconds, for tests).
long ResidentDriverCompilerKilobytes();

// Presented frames since the last link, or -1 while the compiler holds nothing of ours.
inline std::atomic<int> g_FramesSinceShaderProgramLink{-1};

// The software renderer also generates code with no link at all: the first draw of a program
// under a new blend, depth or vertex state builds a variant of it. A scene's first frames do
// that for most of its materials, after the compiler was released, so the code generator's
// pages came back and stayed resident (about 25 MB for a level). While the compiler is idle
// they are let go again every kDriverCompilerIdleDropFrames presented frames: a let-go range
// with nothing resident costs microseconds, and a variant built later reads the pages it needs
// back from the page cache. The heap's free pages are given back at the same time: the
// renderer takes a new 1 MB block for the vertex data it streams whenever the last one is full
// (every half minute or so at rest), and the C library carves each from free heap memory that
// an earlier release gave back to the system; the block it replaces is freed a frame later,
// when the block after it no longer fits in that hole, so without this every new block would
// be resident memory added for good.
constexpr int kDriverCompilerIdleDropFrames = 120;
// Presented idle frames since the code generator's pages were last let go.
inline std::atomic<int> g_IdleFramesSinceDriverPagesDropped{0};

// Call after each glLinkProgram.
inline void NoteShaderProgramLinked() { g_FramesSinceShaderProgramLink.store(0, std::memory_order_relaxed); }

// Call once per presented frame: releases the compiler and gives its pages back once it has
// been idle for kShaderCompilerIdleFrames frames, with the code generator's pages.
inline void ReleaseShaderCompilerWhenIdle()
{
    const int frames = g_FramesSinceShaderProgramLink.load(std::memory_order_relaxed);
    if (frames < 0)
    {
        const int idle = g_IdleFramesSinceDriverPagesDropped.load(std::memory_order_relaxed) + 1;
        g_IdleFramesSinceDriverPagesDropped.store(idle < kDriverCompilerIdleDropFrames ? idle : 0, std::memory_order_relaxed);
        if (idle >= kDriverCompilerIdleDropFrames)
        {
            DropDriverCompilerPages();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
        }
        return;
    }
    if (frames + 1 < kShaderCompilerIdleFrames)
    {
        g_FramesSinceShaderProgramLink.store(frames + 1, std::memory_order_relaxed);
        return;
    }
    g_FramesSinceShaderProgramLink.store(-1, std::memory_order_relaxed);
    g_IdleFramesSinceDriverPagesDropped.store(0, std::memory_order_relaxed);
    glReleaseShaderCompiler();
    DropDriverCompilerPages();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

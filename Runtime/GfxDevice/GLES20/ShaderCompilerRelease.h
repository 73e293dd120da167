// Giving the GLSL compiler's memory back once a program is linked.
#pragma once

#include <GLES2/gl2.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The driver's GLSL compiler keeps several MB of caches (its built-in function library, type
// tables) from the first compile on. Programs are linked in short bursts (a scene's start, a
// new variant) and then drawn for a long time, so the compiler is released right after each
// link, and the freed pages go back to the system before the first draws with the new
// program take memory of their own; otherwise those draws settle around the freed pages and
// keep them resident. A later compile builds the caches again, which costs far less than a
// compile's own work.
inline void ReleaseShaderCompilerAfterLink()
{
    glReleaseShaderCompiler();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

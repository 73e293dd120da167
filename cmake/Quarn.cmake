# Shared helpers for the build: warnings, sanitizers, areas, tests and benchmarks.
include_guard(GLOBAL)

set(QUARN_ROOT ${CMAKE_SOURCE_DIR})
set(QUARN_DATA_DIR ${CMAKE_BINARY_DIR}/Data)        # the bundle the player runs on
set(QUARN_MANAGED_DIR ${QUARN_DATA_DIR}/Managed)    # compiled managed assemblies
set(QUARN_TEST_DATA_DIR ${CMAKE_BINARY_DIR}/TestData) # the test bundle (Data/TestBundle), beside it
file(MAKE_DIRECTORY ${QUARN_MANAGED_DIR})

add_compile_options(-Wall -Wextra)
# Every target compiles as threaded code (-pthread defines _REENTRANT), as the compile flags
# of SDL2, Mono and the other packages that use threads ask of what includes them: a
# precompiled header is only used where the macros it was made with stand the same, and half
# the engine libraries take _REENTRANT from a package through their links.
add_compile_options(-pthread)
# The fuzz targets run under the same sanitizers as the tests.
if(QUARN_SANITIZE OR QUARN_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Before clang 15 the runtime leaves the stack use-after-return check off unless
  # ASAN_OPTIONS turns it on, which the tests do not: its instrumentation in every function
  # would be dead code, and costs about 5% of each sanitized compile step.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 15)
    add_compile_options(-fsanitize-address-use-after-return=never)
  endif()
endif()
# Data races between the job workers and the main thread (the tsan preset).
if(QUARN_TSAN)
  if(QUARN_SANITIZE OR QUARN_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer does not combine with the address sanitizer: turn QUARN_SANITIZE and QUARN_FUZZ off")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  # The engine's own operator new and delete (Runtime/Allocator) stay the process's: the
  # runtime's second definitions give way (the linker keeps the first it sees).
  add_link_options(-fsanitize=thread -Wl,--allow-multiple-definition)
endif()

# mold links the large sanitized binaries in a fraction of the default linker's time (a
# quarter of the wall time for the engine's test binaries); without it the default stays.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=mold" QUARN_HAVE_MOLD)
if(QUARN_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
if(QUARN_TESTS)
  find_package(GTest REQUIRED)
  enable_testing()
  include(GoogleTest)
endif()

# CTest starts the costliest tests first, by the times it measured in earlier runs of this
# build. A fresh build (a CI machine) has none and would start them in declaration order, where
# the longest tests come late and run alone at the end while the other cores wait; it starts
# from the times in cmake/TestCosts.txt instead (Tools/update-test-costs.sh writes them). The
# first run replaces them with this build's own.
if((QUARN_TESTS OR QUARN_FUZZ) AND NOT EXISTS ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/Testing/Temporary)
  file(COPY_FILE ${QUARN_ROOT}/cmake/TestCosts.txt ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
endif()

# Environment every test runs under. Mono installs its own SIGSEGV handler (it turns null
# dereferences in managed code into exceptions and uses signals for its GC), so ASan must
# leave that signal to it; leak detection stays on, but Mono's runtime allocations that live
# until exit are suppressed through the suppressions file. intercept_tls_get_addr=0: this
# runtime guesses the bounds of a dynamic TLS block (the GL driver's modules have them) from a
# header it assumes before any block starting 16 bytes into a page; under ASan's allocator
# that is a chunk header, and the leak check at exit crashed scanning from it. Without the
# guess those blocks still count as roots, being allocations of the dynamic linker.
set(QUARN_ASAN_OPTIONS "handle_segv=0:allow_user_segv_handler=1:detect_leaks=1:detect_odr_violation=0:abort_on_error=0:allocator_may_return_null=1:intercept_tls_get_addr=0")
set(QUARN_LSAN_OPTIONS "suppressions=${QUARN_ROOT}/cmake/lsan.supp:print_suppressions=0")
set(QUARN_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")
# QUARN_SKIP_UNSEEN_FRAMES=1: a headless player draws only the frames a test reads (its
# screenshots and pixel reads); rasterizing the others in the software renderer was most of
# the player tests' time.
set(QUARN_TEST_ENV
  "ASAN_OPTIONS=${QUARN_ASAN_OPTIONS}"
  "LSAN_OPTIONS=${QUARN_LSAN_OPTIONS}"
  "UBSAN_OPTIONS=${QUARN_UBSAN_OPTIONS}"
  "QUARN_DATA=${QUARN_DATA_DIR}"
  "QUARN_TEST_DATA=${QUARN_TEST_DATA_DIR}"
  "QUARN_SOURCE=${QUARN_ROOT}"
  "QUARN_SKIP_UNSEEN_FRAMES=1")

# Test sources are most of the test build's compile time. They compile without optimisation
# (about a quarter less compile time; the engine code they exercise keeps the preset's level,
# and the tests' running time lies there), and every test binary reuses one precompiled
# header holding GoogleTest, GoogleMock, nlohmann-json and the standard headers tests use
# most (about a third less again). -DQUARN_TEST_PCH=OFF gives a build without it, which shows
# a missing include the precompiled header hides.
option(QUARN_TEST_PCH "One precompiled header for every test binary" ON)
set(QUARN_TEST_SOURCE_OPTIONS "")
if(CMAKE_BUILD_TYPE STREQUAL "Test")
  set(QUARN_TEST_SOURCE_OPTIONS -O0)
endif()
if(QUARN_TESTS AND QUARN_TEST_PCH)
  # The header's host is compiled exactly as the test sources are (position-independent
  # executable code), since a precompiled header is only used under the options it was made with.
  add_library(quarn_test_pch OBJECT ${QUARN_ROOT}/cmake/TestPrecompiledHeader.cpp)
  set_target_properties(quarn_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(quarn_test_pch PRIVATE -fPIE ${QUARN_TEST_SOURCE_OPTIONS})
  target_link_libraries(quarn_test_pch PRIVATE GTest::gtest GTest::gmock Threads::Threads)
  target_precompile_headers(quarn_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio>
    <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <set>
    <sstream> <string> <thread> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)
endif()

# Engine libraries share a precompiled header too: the standard headers they use most and
# nlohmann-json, parsed and instantiated once instead of once a unity batch. A precompiled
# header is only used under the options it was made with, and the libraries a fuzz target
# links compile with coverage instrumentation, so there are two hosts: one plain, one with the
# coverage option (quarn_use_library_pch picks a library's host once that is decided).
# -DQUARN_LIBRARY_PCH=OFF builds without them.
option(QUARN_LIBRARY_PCH "Precompiled standard headers for the engine libraries" ON)
set(QUARN_LIBRARY_PCH_HEADERS
  <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <limits>
  <map> <memory> <mutex> <set> <string> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)

macro(quarn_add_subdirectory_if dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

# Adds every direct sub-folder of `parent` (relative to the source root, wherever it is called
# from) that has a CMakeLists.txt (sorted, so the order is stable).
function(quarn_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${parent} ${CMAKE_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${parent}/${child} ${CMAKE_BINARY_DIR}/${parent}/${child})
    endif()
  endforeach()
endfunction()

# Engine libraries and test programs compile as unity sources: each batch of up to
# QUARN_UNITY_BATCH_SIZE of a target's files is one translation unit, so the headers they share
# (the standard library, the object model, GoogleTest, nlohmann-json) are parsed, instantiated
# and compiled once a batch instead of once a file: about half the compile time. The price: a
# target's files share one anonymous namespace per batch, so file-local names must not repeat
# within an area or a test program (shared helpers belong in a header). -DQUARN_UNITY_BUILD=OFF
# compiles file by file, which also shows an include a file lacks but its batch supplies.
option(QUARN_UNITY_BUILD "Engine libraries and test programs compile as unity batches" ON)
set(QUARN_UNITY_BATCH_SIZE 16 CACHE STRING "Most files of one engine area in one unity batch")

# quarn_library(<target> SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
# One static library per engine area. Includes are rooted at the repository
# ("Runtime/Allocator/MemoryManager.h").
function(quarn_library target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${QUARN_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${QUARN_UNITY_BATCH_SIZE})
  set_property(TARGET ${target} PROPERTY QUARN_LIBRARY TRUE)
  set_property(GLOBAL APPEND PROPERTY QUARN_LIBRARIES ${target})
  target_include_directories(${target} PUBLIC ${QUARN_ROOT} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} ${A_LIBS} Threads::Threads)
  # Areas that need each other (base classes and serialization) form a cycle of static
  # libraries; the linker sees the cycle's libraries this many times, so that an object pulled
  # in late still finds what it needs whatever the compiler's inlining leaves referenced.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
endfunction()

# quarn_test(<name> SOURCES ... [LIBS ...] [ENV ...] [NO_MAIN] [OPTIMIZED])
# A GoogleTest binary registered with CTest, one CTest entry per test case. Test
# binaries run from the build folder with QUARN_DATA pointing at the built bundle.
# OPTIMIZED: the test sources compile at the engine's level, without the shared precompiled
# header. For tests whose own code does the heavy work: a library's template code that the
# test sources also instantiate (the JSON of the bundle descriptions) links from whichever
# object comes first, the unoptimised test's, and parsing the descriptions took a test binary
# twenty seconds before its first check.
function(quarn_test name)
  if(NOT QUARN_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "NO_MAIN;OPTIMIZED" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUARN_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${QUARN_UNITY_BATCH_SIZE})
  if(NOT A_OPTIMIZED)
    target_compile_options(${name} PRIVATE ${QUARN_TEST_SOURCE_OPTIONS})
    if(TARGET quarn_test_pch)
      target_precompile_headers(${name} REUSE_FROM quarn_test_pch)
    endif()
  endif()
  target_include_directories(${name} PRIVATE ${QUARN_ROOT} ${CMAKE_BINARY_DIR}/generated)
  if(A_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # The test environment is set by running each test binary through `env`, so that test
  # discovery, the tests and the processes they start all see it. Each binary keeps its saved
  # data (preferences, caches) in its own folder of the build, never in the user's home, where
  # other binaries and other builds would save over it at the same time.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "env;${QUARN_TEST_ENV};XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-data;${A_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# quarn_test_data(<test> <target> ...): what a test program reads or starts when it runs (the
# player, bundles, managed assemblies, fonts, modules), built by every build together with the
# program. It is not a dependency of the program's own target: Ninja holds every compile of a
# target's sources until the targets it depends on are built, so the tests' compiles would
# wait for the bundles at the end of a fresh build. `<test>_data` builds both.
function(quarn_test_data name)
  if(NOT TARGET ${name})
    return()
  endif()
  if(NOT TARGET ${name}_data)
    add_custom_target(${name}_data ALL)
    add_dependencies(${name}_data ${name})
  endif()
  add_dependencies(${name}_data ${ARGN})
endfunction()

# quarn_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program, built but
# never run by CTest.
function(quarn_benchmark name)
  if(NOT QUARN_BENCHMARKS)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${QUARN_ROOT})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/Benchmarks)
endfunction()

# Fuzzing: with QUARN_FUZZ (clang only; on in the "test" preset) each reader of outside bytes
# gets a libFuzzer target that CTest runs (label "fuzz") for a short bounded time over its
# checked-in corpus, and every engine library a fuzz target links gets libFuzzer's coverage
# instrumentation (quarn_instrument_fuzzed_libraries); the others (the shell, the tools, most
# of the script API) are left without it, which they would only pay for in compile time.
# The fuzz targets link the very libraries the tests use, so the sanitized engine is built
# once; test sources stay uninstrumented (the sanitizer runtime answers the coverage hooks
# in binaries without libFuzzer).
set(QUARN_FUZZ_SECONDS 20 CACHE STRING "How long CTest runs each fuzz target")
set(QUARN_COVERAGE_OPTIONS "")
if(QUARN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARN_FUZZ needs clang (use the test preset)")
  endif()
  set(QUARN_COVERAGE_OPTIONS -fsanitize=fuzzer-no-link)
  enable_testing()
  add_custom_target(fuzzers)
endif()

# quarn_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <folder>)
# The target's LLVMFuzzerTestOneInput is fed the corpus, then new inputs, for
# QUARN_FUZZ_SECONDS; a crash or a sanitizer report fails the test. The checked-in corpus
# is copied first, so runs never write into the source tree.
function(quarn_fuzzer name)
  if(NOT QUARN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${QUARN_COVERAGE_OPTIONS})
  target_include_directories(${name} PRIVATE ${QUARN_ROOT})
  target_link_libraries(${name} PRIVATE ${A_LIBS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY QUARN_FUZZERS ${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=${QUARN_ASAN_OPTIONS}" "UBSAN_OPTIONS=${QUARN_UBSAN_OPTIONS}"
            sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${A_CORPUS}'/. '${work}'/ && exec '$<TARGET_FILE:${name}>' -max_total_time=${QUARN_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${work}'")
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# Gives libFuzzer's coverage instrumentation to every engine library (quarn_library) that a
# fuzz target links, directly or through other libraries. Called once every target exists
# (at the end of the top-level CMakeLists.txt).
function(quarn_instrument_fuzzed_libraries)
  if(NOT QUARN_FUZZ)
    return()
  endif()
  get_property(pending GLOBAL PROPERTY QUARN_FUZZERS)
  set(seen "")
  while(pending)
    list(POP_FRONT pending target)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
      continue()
    endif()
    foreach(library ${libraries})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(NOT TARGET ${library} OR library IN_LIST seen)
        continue()
      endif()
      get_target_property(imported ${library} IMPORTED)
      get_target_property(engine ${library} QUARN_LIBRARY)
      if(imported OR NOT engine)
        continue()
      endif()
      list(APPEND seen ${library})
      list(APPEND pending ${library})
      set_property(TARGET ${library} APPEND PROPERTY COMPILE_OPTIONS ${QUARN_COVERAGE_OPTIONS})
    endforeach()
  endwhile()
endfunction()

# Gives every engine library (quarn_library) the shared precompiled header made under its own
# options: the plain host, or the coverage-instrumented one for the libraries a fuzz target
# links. A library with further options of its own keeps compiling without it, and so does a
# source file with its own code generation options (a precompiled header made without them
# does not fit it). Called once every target exists and quarn_instrument_fuzzed_libraries has
# run (at the end of the top-level CMakeLists.txt).
function(quarn_use_library_pch)
  if(NOT QUARN_LIBRARY_PCH)
    return()
  endif()
  # The options every target starts with (add_compile_options at the top); the hosts have them.
  get_directory_property(common DIRECTORY ${QUARN_ROOT} COMPILE_OPTIONS)
  get_property(libraries GLOBAL PROPERTY QUARN_LIBRARIES)
  foreach(library ${libraries})
    get_target_property(options ${library} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    if(options STREQUAL "${common}")
      set(host quarn_library_pch)
      set(host_options "")
    elseif(QUARN_COVERAGE_OPTIONS AND options STREQUAL "${common};${QUARN_COVERAGE_OPTIONS}")
      set(host quarn_library_pch_coverage)
      set(host_options ${QUARN_COVERAGE_OPTIONS})
    else()
      continue()
    endif()
    if(NOT TARGET ${host})
      add_library(${host} OBJECT ${QUARN_ROOT}/cmake/LibraryPrecompiledHeader.cpp)
      target_compile_options(${host} PRIVATE ${host_options})
      target_precompile_headers(${host} PRIVATE ${QUARN_LIBRARY_PCH_HEADERS})
    endif()
    set_property(TARGET ${library} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${host})
    add_dependencies(${library} ${host})
    get_target_property(folder ${library} SOURCE_DIR)
    get_target_property(sources ${library} SOURCES)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      get_source_file_property(source_options ${source} TARGET_DIRECTORY ${library} COMPILE_OPTIONS)
      if(source_options MATCHES "(^|;)-f")
        set_source_files_properties(${source} TARGET_DIRECTORY ${library} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

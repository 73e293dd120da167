// Host of the test binaries' shared precompiled header (see quarn_test in Quarn.cmake).

// Host of the engine libraries' shared precompiled header (see quarn_use_library_pch in Quarn.cmake).

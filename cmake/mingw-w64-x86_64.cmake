# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread
# model, which Qt's threads need). Used for the Qt build itself and for the
# front end:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVQ_WIN_PREFIX=<qt prefix> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VQ_MINGW_TRIPLE}-windres)

# Libraries and packages come from the MinGW sysroot and from the prefix the
# Windows build of Qt (and its companions) was installed into; programs run
# here, so they come from the host.
set(VQ_WIN_PREFIX "$ENV{VQ_WIN_PREFIX}" CACHE PATH "Prefix holding the Windows builds of Qt and its companions")
set(CMAKE_FIND_ROOT_PATH /usr/${VQ_MINGW_TRIPLE})
if(VQ_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VQ_WIN_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${VQ_WIN_PREFIX}")
  # pkg-config must not hand out the host's Linux libraries.
  set(ENV{PKG_CONFIG_LIBDIR} "${VQ_WIN_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs built here run under Wine (not needed while building Qt).
option(VQ_WINE_EMULATOR "Run the cross-built programs under Wine" ON)
find_program(VQ_WINE NAMES wine wine64)
if(VQ_WINE_EMULATOR AND VQ_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VQ_WINE})
endif()

# Windows: everything the program loads at run time goes beside it in bin/
# (Qt finds its plugins in the program's folder), and CPack's NSIS generator
# makes vorquel-frontend-<version>-win64.exe with a Start-menu entry and an
# uninstaller registered with "Apps & features".

# The program's icon (from the same drawing as on Linux, when the build machine
# has the converters), version details and manifest (runs as the user, no
# elevation; declares Windows 10/11 so none of the compatibility shims apply).
find_program(VQ_RSVG rsvg-convert)
find_program(VQ_ICOTOOL icotool)
set(VQ_WIN_ICON "")
if(VQ_RSVG AND VQ_ICOTOOL)
  set(pngs)
  foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/win-icon/icon-${size}.png)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/win-icon)
    execute_process(COMMAND ${VQ_RSVG} -w ${size} -h ${size} -o ${png}
                            ${CMAKE_SOURCE_DIR}/resources/vorquel-frontend.svg RESULT_VARIABLE rc)
    if(rc EQUAL 0)
      list(APPEND pngs ${png})
    endif()
  endforeach()
  execute_process(COMMAND ${VQ_ICOTOOL} -c -o ${CMAKE_BINARY_DIR}/win-icon/vorquel-frontend.ico ${pngs}
                  RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(VQ_WIN_ICON ${CMAKE_BINARY_DIR}/win-icon/vorquel-frontend.ico)
  endif()
endif()
if(NOT VQ_WIN_ICON)
  message(STATUS "No rsvg-convert and icotool: the Windows program gets no icon of its own")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/vorquel-frontend.manifest
               ${CMAKE_BINARY_DIR}/vorquel-frontend.manifest COPYONLY)
set(VQ_RC ${CMAKE_BINARY_DIR}/vorquel-frontend.rc)
string(REPLACE "." "," VQ_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(VQ_RC_ICON "")
if(VQ_WIN_ICON)
  set(VQ_RC_ICON "IDI_ICON1 ICON \"${VQ_WIN_ICON}\"")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/vorquel-frontend.rc.in ${VQ_RC} @ONLY)
target_sources(vorquel-frontend PRIVATE ${VQ_RC})

# Qt libraries and the plugins the front end loads: the Windows platform (and
# offscreen, for the command-line modes and tests), the native style, images
# for icons. Printing is built into Qt PrintSupport on Windows.
foreach(lib Core Gui Widgets PrintSupport SerialPort)
  install(FILES $<TARGET_FILE:Qt6::${lib}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
if(TARGET Qt6::QICOPlugin)
  install(FILES $<TARGET_FILE:Qt6::QICOPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/imageformats)
endif()

# libsodium's DLL sits in the bin/ folder of the prefix its pkg-config file names.
pkg_get_variable(VQ_SODIUM_PREFIX libsodium prefix)
find_file(VQ_SODIUM_DLL NAMES libsodium-23.dll libsodium.dll PATHS ${VQ_SODIUM_PREFIX}/bin NO_DEFAULT_PATH)
if(NOT VQ_SODIUM_DLL)
  message(FATAL_ERROR "libsodium's DLL not found under ${VQ_SODIUM_PREFIX}/bin")
endif()

# The MinGW run-time DLLs, where the compiler itself links them from.
set(VQ_MINGW_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    find_file(path_${dll} ${dll} PATHS /usr/${VQ_MINGW_TRIPLE}/lib /usr/${VQ_MINGW_TRIPLE}/bin NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH)
    set(path "${path_${dll}}")
  endif()
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "MinGW run-time ${dll} not found")
  endif()
  list(APPEND VQ_MINGW_DLLS "${path}")
endforeach()
install(FILES ${VQ_SODIUM_DLL} ${VQ_MINGW_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the test runs under Wine find the same DLLs.
set(VQ_WIN_DLL_DIRS ${VQ_SODIUM_PREFIX}/bin)
foreach(p IN LISTS VQ_MINGW_DLLS)
  get_filename_component(d "${p}" DIRECTORY)
  list(APPEND VQ_WIN_DLL_DIRS "${d}")
endforeach()
list(REMOVE_DUPLICATES VQ_WIN_DLL_DIRS)
file(WRITE ${CMAKE_BINARY_DIR}/win-dll-dirs.txt "${VQ_WIN_DLL_DIRS}")

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME "vorquel-frontend-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vorquel Frontend")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Vorquel Frontend")
set(CPACK_NSIS_PACKAGE_NAME "Vorquel Frontend ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "Vorquel Frontend")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_EXECUTABLES vorquel-frontend "Vorquel Frontend")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\vorquel-frontend.exe")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN vorquel-frontend.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit installer for a 64-bit program (NSIS builds 32-bit ones unless told).
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
if(VQ_WIN_ICON)
  set(CPACK_NSIS_MUI_ICON "${VQ_WIN_ICON}")
  set(CPACK_NSIS_MUI_UNIICON "${VQ_WIN_ICON}")
endif()
# The uninstaller removes what it installed; the user's files (VQ.dat,
# AUDIT_SET.dat, AuditDetails.dat in the per-user data folder) stay.

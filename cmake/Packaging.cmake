# Installation (freedesktop layout) and the Debian package:
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB
# On Windows the same bin/ and share/ layout, with the run-time DLLs beside
# the program, and an NSIS installer (scripts/windows/build.sh).
include(GNUInstallDirs)

install(TARGETS vorquel-frontend RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vorquel-relay-sim)
  install(TARGETS vorquel-relay-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(NOT WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/vorquel-frontend.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/vorquel-frontend.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# The default audit details, copied to the user's folder on the first start.
install(FILES ${CMAKE_SOURCE_DIR}/resources/AuditDetails.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorquel-frontend)
# The sample firmware rule files; a site's own copies in the data folder win.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/audit-rules/
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vorquel-frontend/Audit Rule Files")

# Where the front end looks for that default, relative to its own folder.
file(RELATIVE_PATH VQ_DATA_REL ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vorquel-frontend)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/FirstStart.cpp PROPERTIES
  COMPILE_DEFINITIONS VQ_DATA_REL="${VQ_DATA_REL}")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/audit/VersionCheck.cpp PROPERTIES
  COMPILE_DEFINITIONS VQ_DATA_REL="${VQ_DATA_REL}")

set(CPACK_PACKAGE_NAME vorquel-frontend)
set(CPACK_PACKAGE_VENDOR "Vorquel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Front end for Vorquel three-phase motor protection relays")
set(CPACK_PACKAGE_DESCRIPTION
  "Watch a Vorquel relay live over a serial line, read, edit and write its configuration,\n\
keep it in settings files, download its event and fault records, calibrate, test and audit it.\n\
Includes vorquel-relay-sim, a simulated relay on a pseudo-terminal.")
set(CPACK_PACKAGE_CONTACT "Vorquel front end maintainers <frontend@vorquel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), \
libqt6printsupport6 (>= 6.4), qt6-qpa-plugins (>= 6.4), libsodium23, \
libc6, libstdc++6, libgcc-s1")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
endif()
include(CPack)

cmake_policy(SET CMP0057 NEW) # IN_LIST
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P InstallTest.cmake
# Installs the build into a fresh prefix, checks the installed files, starts
# the installed front end with --version and with a trace file it cannot open.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

foreach(f bin/vorquel-frontend bin/vorquel-relay-sim
          share/applications/vorquel-frontend.desktop
          share/icons/hicolor/scalable/apps/vorquel-frontend.svg
          share/vorquel-frontend/AuditDetails.dat
          "share/vorquel-frontend/Audit Rule Files/KR_VQ-Audit-RevisionRules.csv"
          "share/vorquel-frontend/Audit Rule Files/KR_VQ-Audit-RuleCodes.csv")
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

file(STRINGS ${prefix}/share/applications/vorquel-frontend.desktop entry)
foreach(line "Exec=vorquel-frontend" "Icon=vorquel-frontend" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "desktop entry lacks \"${line}\"")
  endif()
endforeach()

execute_process(COMMAND ${prefix}/bin/vorquel-frontend --version
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Vorquel Frontend ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${rc}, output \"${out}\", errors \"${err}\"")
endif()

# A trace file that cannot be opened stops the start with the reason, exit 2.
set(trace ${WORK_DIR}/no-such-folder/link.trace)
execute_process(COMMAND ${prefix}/bin/vorquel-frontend --no-splash --data-dir ${WORK_DIR}/data --trace ${trace}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
# (Qt may add its own warnings on the same stream.)
string(FIND "${err}" "Cannot open trace file \"${trace}\": No such file or directory\n" at)
if(NOT rc EQUAL 2 OR at EQUAL -1)
  message(FATAL_ERROR "--trace to an unopenable file: exit ${rc}, errors \"${err}\"")
endif()
message(STATUS "installed front end starts; unopenable trace exits 2")

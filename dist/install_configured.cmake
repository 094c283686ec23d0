# Run by `cmake --install` (and CPack's install): makes the files that name installed paths for
# this install's prefix and installs them, with the manual pages and the changelog compressed as
# Debian keeps them (gzip -9n: no name, no time stamp, the same bytes each time).
# In: the values of release_values.cmake (dist/CMakeLists.txt) and CMAKE_INSTALL_PREFIX.
set(QR_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(QR_GAMES "${QR_PREFIX}/${QR_INSTALL_GAMES}")
set(QR_RESOURCES "${QR_PREFIX}/${QR_INSTALL_RESOURCES}/Quarrant Resources")
set(QR_UNIT_DIR "${QR_PREFIX}/lib/systemd/system")
set(QR_UNIT "${QR_UNIT_DIR}/quarrant_server.service")

find_program(QR_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY "${QR_OUT}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

function(qr_make in out)
  configure_file("${QR_SRC}/${in}" "${QR_OUT}/${out}" @ONLY NEWLINE_STYLE UNIX)
endfunction()

function(qr_gzip name)
  execute_process(COMMAND "${QR_GZIP}" -9nc "${QR_OUT}/${name}" OUTPUT_FILE "${QR_OUT}/${name}.gz"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${QR_OUT}/${name}")
  endif()
endfunction()

qr_make(quarrant.desktop.in "${QR_APP_ID}.desktop")
qr_make(quarrant.metainfo.xml.in "${QR_APP_ID}.metainfo.xml")
qr_make(quarrant_server.service.in quarrant_server.service)
qr_make(quarrant.6.in quarrant.6)
qr_make(quarrant_server.6.in quarrant_server.6)
configure_file("${QR_SRC}/changelog" "${QR_OUT}/changelog" COPYONLY)
foreach(name quarrant.6 quarrant_server.6 changelog)
  qr_gzip(${name})
endforeach()

file(INSTALL "${QR_OUT}/${QR_APP_ID}.desktop" DESTINATION "${QR_PREFIX}/${QR_INSTALL_DATAROOT}/applications"
     FILE_PERMISSIONS ${readable})
file(INSTALL "${QR_OUT}/${QR_APP_ID}.metainfo.xml" DESTINATION "${QR_PREFIX}/${QR_INSTALL_DATAROOT}/metainfo"
     FILE_PERMISSIONS ${readable})
file(INSTALL "${QR_OUT}/quarrant.6.gz" "${QR_OUT}/quarrant_server.6.gz"
     DESTINATION "${QR_PREFIX}/${QR_INSTALL_MAN}/man6" FILE_PERMISSIONS ${readable})
file(INSTALL "${QR_OUT}/quarrant_server.service" DESTINATION "${QR_UNIT_DIR}" FILE_PERMISSIONS ${readable})
file(INSTALL "${QR_SRC}/copyright" "${QR_OUT}/changelog.gz" DESTINATION "${QR_PREFIX}/${QR_INSTALL_DOC}"
     FILE_PERMISSIONS ${readable})

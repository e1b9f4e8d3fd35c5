# Installation and the Debian package.
#
#   cmake --install build --prefix /usr/local     the programs, help pages, menu entry, icon
#   (cd build && cpack)                           build/telim-config_<version>_<arch>.deb
#
# Included at the end of the top-level CMakeLists.txt, once every program target exists.
include(GNUInstallDirs)

# --- The programs -------------------------------------------------------------------------
set(TELIM_INSTALLED_PROGRAMS telimctl telim-modem-sim)
if(TARGET telim-config)
  list(PREPEND TELIM_INSTALLED_PROGRAMS telim-config)
endif()
install(TARGETS ${TELIM_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET telim-linkchart)
  # The link test's chart, which telim-config loads from <prefix>/<libdir>/telim when the
  # chart is first shown (src/app/LinkChartLoader.h). A plugin, not a library to link.
  install(TARGETS telim-linkchart LIBRARY DESTINATION ${TELIM_LINKCHART_DESTINATION})
endif()

# --- Help pages ---------------------------------------------------------------------------
# The window carries them compiled in; the installed copy is for a browser and for other
# programs. They live with the program's data, not under share/doc, which minimal systems
# are set up to leave out when a package is unpacked.
set(TELIM_HELP_DESTINATION ${CMAKE_INSTALL_DATADIR}/telim/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${TELIM_HELP_DESTINATION})

# --- Menu entry and icon ------------------------------------------------------------------
set(TELIM_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/telim-config.svg)
set(TELIM_ICON_SIZES 16 24 32 48 64 128 256)

if(TARGET telim-config)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/telim-config.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TELIM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # Menus that want a fixed-size picture get PNGs. They are committed (drawn from the SVG
  # by scripts/draw-icons.sh), so that no build needs an image converter.
  foreach(size ${TELIM_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}/telim-config.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()

# --- Copyright, changelog and manual pages ------------------------------------------------
set(TELIM_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/telim-config)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${TELIM_DOC_DESTINATION})
set(TELIM_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${TELIM_PACKAGING_DIR}/man)
# Compressed as Debian wants them: the most, and without a time stamp (gzip -9n).
add_custom_command(
  OUTPUT ${TELIM_PACKAGING_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${TELIM_PACKAGING_DIR}/changelog
  COMMAND gzip -9nf ${TELIM_PACKAGING_DIR}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
set(TELIM_PACKAGING_OUTPUTS ${TELIM_PACKAGING_DIR}/changelog.gz)
install(FILES ${TELIM_PACKAGING_DIR}/changelog.gz DESTINATION ${TELIM_DOC_DESTINATION})

# The manual pages are made from each program's --help and --version by help2man, so they
# say what the programs say. telim-config prints both without a display.
find_program(TELIM_HELP2MAN help2man)
if(TELIM_HELP2MAN)
  set(TELIM_MAN_NAME_telim-config "configuration utility for narrow-band radio modems")
  set(TELIM_MAN_NAME_telimctl "configure narrow-band radio modems from the command line")
  set(TELIM_MAN_NAME_telim-modem-sim "simulated radio modem on a pseudo-terminal")
  # telimctl's page also carries each command's help (telimctl help --all).
  set(TELIM_MAN_INCLUDE_telimctl ${TELIM_PACKAGING_DIR}/man/telimctl-commands.h2m)
  add_custom_command(
    OUTPUT ${TELIM_MAN_INCLUDE_telimctl}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            sh ${PROJECT_SOURCE_DIR}/packaging/man-commands.sh $<TARGET_FILE:telimctl>
            ${TELIM_MAN_INCLUDE_telimctl}
    DEPENDS telimctl ${PROJECT_SOURCE_DIR}/packaging/man-commands.sh
    COMMENT "Writing the command help of telimctl's manual page"
    VERBATIM)
  foreach(program ${TELIM_INSTALLED_PROGRAMS})
    set(page ${TELIM_PACKAGING_DIR}/man/${program}.1)
    set(include_args "")
    set(include_deps "")
    if(TELIM_MAN_INCLUDE_${program})
      set(include_args "--include=${TELIM_MAN_INCLUDE_${program}}")
      set(include_deps ${TELIM_MAN_INCLUDE_${program}})
    endif()
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
              ${TELIM_HELP2MAN} --no-info --section=1 "--name=${TELIM_MAN_NAME_${program}}"
              ${include_args} --output=${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} ${include_deps}
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND TELIM_PACKAGING_OUTPUTS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
endif()

# What lintian is told to accept, each entry with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME telim-config)
add_custom_target(telim_packaging ALL DEPENDS ${TELIM_PACKAGING_OUTPUTS})

# --- The Debian package -------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telim-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Telim project")
set(CPACK_PACKAGE_CONTACT "${TELIM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration utility for narrow-band radio modems")
# The long text under the summary line (an empty line starts a new paragraph).
set(CPACK_PACKAGE_DESCRIPTION "Reads, edits and writes the six-channel configuration of 169, 433 and 868 MHz
radio modems on a serial port, keeps configurations in files, tests the radio
link to a remote modem and configures remote modems over the air.

Three programs: telim-config, the desktop utility, telimctl, the same from the
command line, and telim-modem-sim, a simulated modem on a pseudo-terminal for
demos and training.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TELIM_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET telim-config)
  # Qt loads its window-system plugins at run time, so no linked library names them, and
  # Qt's own packages only recommend them: without them the window cannot open.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()

# A source archive (cpack --config CPackSourceConfig.cmake) leaves out builds and history.
set(CPACK_SOURCE_GENERATOR TGZ)
# Anchored at the source folder, so that a checkout inside a folder named build still packs.
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/\\\\.git/" "^${PROJECT_SOURCE_DIR}/build[^/]*/"
    "^${PROJECT_SOURCE_DIR}/out/" "^${PROJECT_SOURCE_DIR}/shots/" "\\\\.user$")

include(CPack)

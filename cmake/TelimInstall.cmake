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

# --- Help pages ---------------------------------------------------------------------------
# The window carries them compiled in; the installed copy is for a browser and for other
# programs. They live with the program's data, not under share/doc, which minimal systems
# are set up to leave out when a package is unpacked.
set(TELIM_HELP_DESTINATION ${CMAKE_INSTALL_DATADIR}/telim/help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${TELIM_HELP_DESTINATION})

# --- Menu entry and icon ------------------------------------------------------------------
set(TELIM_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/telim-config.svg)
set(TELIM_ICON_SIZES 16 24 32 48 64 128 256)
set(TELIM_ICON_PNGS "")

if(TARGET telim-config)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/telim-config.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TELIM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # Menus that want a fixed-size picture get PNGs, drawn from the SVG at build time when a
  # renderer is there (rsvg-convert, else ImageMagick's convert). One trial drawing at
  # configure time decides: a convert that cannot read SVG leaves the PNGs out, not the build.
  find_program(TELIM_RSVG_CONVERT rsvg-convert)
  find_program(TELIM_IMAGEMAGICK_CONVERT convert)
  set(TELIM_ICON_RENDERER "")
  set(TELIM_ICON_DIR ${PROJECT_BINARY_DIR}/packaging/icons)
  file(MAKE_DIRECTORY ${TELIM_ICON_DIR})
  if(TELIM_RSVG_CONVERT)
    set(TELIM_ICON_RENDERER rsvg)
  elseif(TELIM_IMAGEMAGICK_CONVERT)
    execute_process(
      COMMAND ${TELIM_IMAGEMAGICK_CONVERT} -background none ${TELIM_ICON_SVG} -resize 16x16
              -depth 8 PNG32:${TELIM_ICON_DIR}/trial.png
      RESULT_VARIABLE trial_result OUTPUT_QUIET ERROR_QUIET)
    if(trial_result EQUAL 0 AND EXISTS ${TELIM_ICON_DIR}/trial.png)
      set(TELIM_ICON_RENDERER imagemagick)
    endif()
    file(REMOVE ${TELIM_ICON_DIR}/trial.png)
  endif()

  if(TELIM_ICON_RENDERER)
    foreach(size ${TELIM_ICON_SIZES})
      set(png ${TELIM_ICON_DIR}/${size}x${size}/telim-config.png)
      if(TELIM_ICON_RENDERER STREQUAL "rsvg")
        set(render ${TELIM_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${TELIM_ICON_SVG})
      else()
        # The SVG is 128 units wide: draw it at the density that gives the size directly.
        math(EXPR density "96 * ${size} / 128")
        set(render ${TELIM_IMAGEMAGICK_CONVERT} -background none -density ${density}
                   ${TELIM_ICON_SVG} -resize ${size}x${size} -depth 8 PNG32:${png})
      endif()
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TELIM_ICON_DIR}/${size}x${size}
        COMMAND ${render}
        DEPENDS ${TELIM_ICON_SVG}
        COMMENT "Drawing the ${size}x${size} icon"
        VERBATIM)
      list(APPEND TELIM_ICON_PNGS ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(telim_icons ALL DEPENDS ${TELIM_ICON_PNGS})
    message(STATUS "Icons: PNG sizes drawn with ${TELIM_ICON_RENDERER}")
  else()
    message(STATUS "Icons: no SVG renderer (rsvg-convert or ImageMagick), only the SVG is installed")
  endif()
endif()

# --- The Debian package -------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telim-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Telim project")
set(CPACK_PACKAGE_CONTACT "Telim project")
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

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Telim project")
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

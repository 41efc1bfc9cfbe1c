# What `cmake --install` lays out under its prefix beside bin/orvane, and the Debian package made
# of it (`scripts/package`). The manual page and the completion are written from `orvane --help` by
# scripts/gen-cli-docs and kept in docs/, so that installing needs no tool beyond CMake.
include(GNUInstallDirs)

install(FILES docs/orvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/orvane.bash-completion DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
  RENAME orvane)
# Every bundled demo, so that `orvane PREFIX/share/orvane/examples/showcase` plays.
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/orvane/examples
  PATTERN __pycache__ EXCLUDE)
# The README and the guides, with the picture the README shows; its links to docs/ stay true.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/format.md docs/operators.md docs/shaders.md docs/showcase-strip.png
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The package: orvane_<version>_<arch>.deb, its version the project's, its dependencies what
# dpkg-shlibdeps finds the executable linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR orvane)
set(CPACK_PACKAGE_CONTACT "orvane developers <orvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time demo player")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Plays demos: graphs of operators stored in a text document, drawn with OpenGL 4.5 to their music,
in a window, offscreen, or rendered to a video. Comes with example demos.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Rendering to a video runs the ffmpeg program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)

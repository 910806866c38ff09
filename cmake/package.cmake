# The Debian package: everything `cmake --install` lays out, under /usr. The library
# dependencies are read from the programs themselves (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME darvex)
set(CPACK_PACKAGE_VENDOR "Darvex")
set(CPACK_PACKAGE_CONTACT "Darvex developers <darvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Diagnostic scan tool for Mitsubishi control units over the K-line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Diagnostic scan tool for Mitsubishi control units over the K-line
 Reads and clears trouble codes, shows and logs live data and runs actuator tests
 through a serial or FTDI USB K-line adapter (MUT protocol). Comes with a sample
 diagnostic database, a virtual control unit for training, and darvex-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# What the libraries do not say: the window loads a platform plugin and the SVG plugins for its
# images, Qt's translations for its dialogs and (Qt 5) a multimedia back end for the alarm's
# sound, and measures text with the fonts it names.
if(TARGET darvex)
  if(DARVEX_QT_VERSION EQUAL 5)  # Qt 5's platform plugins come with libqt5gui5
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5svg5, qttranslations5-l10n, libqt5multimedia5-plugins")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
  endif()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, xdg-utils")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udev")
include(CPack)

# Installs the whole build into a temporary prefix and checks the desktop installation
# (packaging/linux/check_install.cmake).
if(UNIX AND NOT APPLE)
  include(GNUInstallDirs)
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                   -DAPP_ID=${MEROVANE_APP_ID} -DBINDIR=${CMAKE_INSTALL_BINDIR} -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
                   -DDATADIR=${CMAKE_INSTALL_DATADIR} -P ${PROJECT_SOURCE_DIR}/packaging/linux/check_install.cmake)
  set_tests_properties(install_layout PROPERTIES LABELS unit TIMEOUT 300)
endif()

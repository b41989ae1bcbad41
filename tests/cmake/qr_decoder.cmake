# The credential generator's tests read the QR codes it shows back with zbar.
if(TARGET test_backend_ui_credentials)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
  target_link_libraries(test_backend_ui_credentials PRIVATE PkgConfig::ZBAR)
endif()

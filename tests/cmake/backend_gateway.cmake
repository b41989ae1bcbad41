# The shared local-backend fixture finds the launcher and the gateway through these when a
# test program runs outside CTest (CTest sets MEROVANE_SOURCE_DIR / MEROVANE_BUILD_DIR).
# Only that one source needs them: defining them for the whole target would invalidate the
# precompiled header every test program reuses from test_common.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/common/local_backend.cpp PROPERTIES
  COMPILE_DEFINITIONS "MEROVANE_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\";MEROVANE_TEST_BUILD_DIR=\"${CMAKE_BINARY_DIR}\""
  SKIP_PRECOMPILE_HEADERS ON)

# The gateway's tests run against the real gateway program, and sign tokens with its JWT code.
if(TARGET test_backend_gateway AND TARGET merovane-gateway)
  add_dependencies(test_backend_gateway merovane-gateway)
  target_link_libraries(test_backend_gateway PRIVATE merovane_gateway_core)
endif()

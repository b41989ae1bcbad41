# The host's tests run the host code in-process (linking merovane_host) and the real `merovane`
# program as a child process. For the latter, two stand-ins for the application library are built
# under tests/host-stub/: one that reports what it receives and closes the window once shown, and
# one without the entry point.
if(TARGET test_unit_host)
  set(HOST_STUB_DIR ${CMAKE_BINARY_DIR}/tests/host-stub)
  set(HOST_STUB_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../unit/host/stub)

  add_library(host_stub_app MODULE ${HOST_STUB_SOURCES}/stub_app.cpp)
  target_include_directories(host_stub_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../app)
  target_link_libraries(host_stub_app PRIVATE Qt6::Core Qt6::Widgets)

  add_library(host_stub_no_entry MODULE ${HOST_STUB_SOURCES}/stub_no_entry.cpp)

  # Both carry the application library's file name, each in a folder of its own.
  set_target_properties(host_stub_app PROPERTIES
    OUTPUT_NAME app PREFIX "${CMAKE_SHARED_LIBRARY_PREFIX}" SUFFIX "${CMAKE_SHARED_LIBRARY_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY ${HOST_STUB_DIR}/app)
  set_target_properties(host_stub_no_entry PROPERTIES
    OUTPUT_NAME app PREFIX "${CMAKE_SHARED_LIBRARY_PREFIX}" SUFFIX "${CMAKE_SHARED_LIBRARY_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY ${HOST_STUB_DIR}/no-entry)

  target_link_libraries(test_unit_host PRIVATE merovane_host)
  add_dependencies(test_unit_host merovane host_stub_app host_stub_no_entry)
endif()

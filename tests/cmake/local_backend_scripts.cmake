# The local backend's scripts as `make run` uses them: a kept data folder and its accounts
# (tests/scripts/local_backend_kept_test.sh starts the gateway of this build).
if(MEROVANE_BUILD_BACKEND)
  add_test(NAME scripts_local_backend_kept
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/local_backend_kept_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(scripts_local_backend_kept PROPERTIES LABELS backend TIMEOUT 600)
endif()

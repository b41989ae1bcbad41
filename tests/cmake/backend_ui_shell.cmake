# The shell's staff test reuses the session tests' owner fixture, which reads the backend's count
# of failed credential claims over a direct PostgreSQL connection.
if(TARGET test_backend_ui_shell)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_ui_shell PRIVATE PostgreSQL::PostgreSQL)
endif()

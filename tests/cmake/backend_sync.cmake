# The sync tests hold backend transactions open around a pull over a direct PostgreSQL connection.
if(TARGET test_backend_sync)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_sync PRIVATE PostgreSQL::PostgreSQL)
endif()

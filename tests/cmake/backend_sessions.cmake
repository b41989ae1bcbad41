# The session tests reset and read the backend's count of failed credential claims over a direct
# PostgreSQL connection.
if(TARGET test_backend_sessions)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_sessions PRIVATE PostgreSQL::PostgreSQL)
endif()

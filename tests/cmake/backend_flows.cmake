# The flow tests share the session tests' owner fixture, which resets the backend's count of failed
# claims over a direct PostgreSQL connection.
if(TARGET test_backend_flows)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_flows PRIVATE PostgreSQL::PostgreSQL)
endif()

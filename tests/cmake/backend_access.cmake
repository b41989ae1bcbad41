# The access tests compare the device's permission sets with the ones the backend's database
# resolves, read over a direct PostgreSQL connection.
if(TARGET test_backend_access)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_access PRIVATE PostgreSQL::PostgreSQL)
endif()

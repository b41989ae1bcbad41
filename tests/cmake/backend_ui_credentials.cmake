# The credential page tests make the backend's database refuse a table for a while
# (common/backend_refusal.h) over a direct PostgreSQL connection.
if(TARGET test_backend_ui_credentials)
  find_package(PostgreSQL REQUIRED)
  target_link_libraries(test_backend_ui_credentials PRIVATE PostgreSQL::PostgreSQL)
endif()

# SQL tests of the hosted backend's database: one run on one throwaway PostgreSQL cluster with
# every migration applied (backend/scripts/run-sql-tests.sh starts and stops it).
file(GLOB SQL_TEST_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sql/*_test.sql)
add_test(NAME sql_backend_database
  COMMAND ${CMAKE_SOURCE_DIR}/backend/scripts/run-sql-tests.sh ${SQL_TEST_FILES})
set_tests_properties(sql_backend_database PROPERTIES LABELS sql TIMEOUT 600)

# permission_key_check: fails, naming file and line, when a permission key is written as text
# outside the access vocabulary.
add_test(NAME permission_key_check
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${CMAKE_SOURCE_DIR}/app
          -P ${CMAKE_SOURCE_DIR}/scripts/check-permission-keys.cmake)
set_tests_properties(permission_key_check PROPERTIES LABELS unit)

# The check itself, on a small folder: the key typed in code is refused and named; a key named in a
# comment, a longer string that starts like a key, and the constants are not.
add_test(NAME permission_key_check_refuses
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${CMAKE_CURRENT_SOURCE_DIR}/cmake/fixtures/permission_keys
          -P ${CMAKE_SOURCE_DIR}/scripts/check-permission-keys.cmake)
set_tests_properties(permission_key_check_refuses PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "app/state/sale_writes\\.cpp: \"sales\\.access\": session\\.require\\(QStringLiteral"
  FAIL_REGULAR_EXPRESSION "sale_gate|\"sales\\.create\"")

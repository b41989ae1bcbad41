# layer_check: fails, naming file and line, when a layer of the application includes a header
# of a layer that is not below it. The build refuses such an include too (each layer compiles
# against its own include folder); this check says why in one line and runs in a moment.
add_test(NAME layer_check
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${CMAKE_SOURCE_DIR}/app -P ${CMAKE_SOURCE_DIR}/scripts/check-layers.cmake)
set_tests_properties(layer_check PROPERTIES LABELS unit)

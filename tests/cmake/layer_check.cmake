# layer_check: fails, naming file and line, when a layer of the application includes a header
# of a layer that is not below it, or a header of a Qt module the layer does not link (widgets
# only in the screens, the network only in remote and the layers built on it). The build refuses
# such an include too (each layer compiles against its own include folder and modules); this check
# says why in one line and runs in a moment.
get_target_property(qt_core_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(qt_include_root "")
foreach(folder ${qt_core_includes})
  if(folder MATCHES "^(.*)/QtCore$")
    set(qt_include_root ${CMAKE_MATCH_1})
  endif()
endforeach()
add_test(NAME layer_check
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${CMAKE_SOURCE_DIR}/app -DQT_INCLUDE_ROOT=${qt_include_root}
          -P ${CMAKE_SOURCE_DIR}/scripts/check-layers.cmake)
set_tests_properties(layer_check PROPERTIES LABELS unit)

# The check itself, on a small application: a widget below the screens, the network below remote,
# an include of a higher layer and one screen area's include of another area are each refused with
# their reason; the screens' widgets and network, remote's network, the state's network (it is
# built on remote), an area's includes of its own files and of the kit, and the shell's of any
# area are not.
add_test(NAME layer_check_refuses
  COMMAND ${CMAKE_COMMAND} -DAPP_DIR=${CMAKE_CURRENT_SOURCE_DIR}/cmake/fixtures/layers
          -DQT_INCLUDE_ROOT=${qt_include_root} -P ${CMAKE_SOURCE_DIR}/scripts/check-layers.cmake)
set_tests_properties(layer_check_refuses PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "app/base/clock\\.cpp: base includes Qt Network \\(QNetworkReply\\): the network belongs in remote and the layers built on it.*app/base/clock\\.cpp: base includes Qt Widgets \\(QtWidgets/QLabel\\): widgets belong in the screens \\(ui\\).*app/state/totals\\.h: state includes ui: .*app/state/totals\\.h: state includes Qt Widgets \\(QWidget\\).*app/ui/sales/sale_page\\.h: the sales area includes the purchases area: #include \"ui/purchases/rules\\.h\""
  FAIL_REGULAR_EXPRESSION "app/ui/page\\.h:|app/remote/http\\.cpp:|QNetworkAccessManager|QDateTime|ui/kit/card\\.h|ui/sales/texts\\.h|app/ui/shell/|app/ui/purchases/")

# The application's layers, lowest first, and the lower layers each one may include. The build
# (app/CMakeLists.txt) and the layer check (tests/cmake/layer_check.cmake) both read this table.
set(MEROVANE_LAYERS base async platform records domain store remote access sync state documents flows ui)
set(MEROVANE_LAYER_DEPS_base "")
set(MEROVANE_LAYER_DEPS_async base)
set(MEROVANE_LAYER_DEPS_platform base)
set(MEROVANE_LAYER_DEPS_records base)
set(MEROVANE_LAYER_DEPS_domain records platform base)
set(MEROVANE_LAYER_DEPS_store domain records platform async base)
set(MEROVANE_LAYER_DEPS_remote platform async base)
set(MEROVANE_LAYER_DEPS_access store remote domain records platform async base)
set(MEROVANE_LAYER_DEPS_sync access store remote domain records platform async base)
set(MEROVANE_LAYER_DEPS_state sync access store remote domain records platform async base)
set(MEROVANE_LAYER_DEPS_documents domain records platform async base)
set(MEROVANE_LAYER_DEPS_flows state documents sync access store remote domain records platform async base)
set(MEROVANE_LAYER_DEPS_ui flows state documents sync access store remote domain records platform async base)

# The Qt modules each layer links, and so the Qt headers it may include. Widgets belong to the
# screens alone (ui); the network (HTTP, sockets) to remote and the layers built on it. The layer
# check refuses a layer's include of any other module's header, and a table that breaks either rule.
set(MEROVANE_LAYER_QT_base Core)
set(MEROVANE_LAYER_QT_async Core Concurrent)
set(MEROVANE_LAYER_QT_platform Core Concurrent)
set(MEROVANE_LAYER_QT_records Core Concurrent)
set(MEROVANE_LAYER_QT_domain Core Concurrent)
set(MEROVANE_LAYER_QT_store Core Concurrent)
set(MEROVANE_LAYER_QT_remote Core Concurrent Network WebSockets)
set(MEROVANE_LAYER_QT_access Core Concurrent Gui Network WebSockets)
set(MEROVANE_LAYER_QT_sync Core Concurrent Gui Network WebSockets)
set(MEROVANE_LAYER_QT_state Core Concurrent Gui Network WebSockets)
set(MEROVANE_LAYER_QT_documents Core Concurrent Gui)
set(MEROVANE_LAYER_QT_flows Core Concurrent Gui Network WebSockets)
set(MEROVANE_LAYER_QT_ui Core Concurrent Gui Network WebSockets Widgets Svg PrintSupport Pdf)
# The layers whose code may use Qt Widgets; Qt Network goes with remote (see above).
set(MEROVANE_WIDGET_LAYERS ui)
set(MEROVANE_NETWORK_LAYER remote)

# The screens' folders are areas of their own, so that one area changes without another: an area
# includes its own files and the shared ones (the kit, the permission gates of access, the document
# preview), and the shell, which composes the areas, includes any. A piece two areas need belongs
# in the kit, the state or the flows. The layer check refuses any other include.
set(MEROVANE_AREA_LAYER ui)
set(MEROVANE_SHARED_AREAS kit access documents)
set(MEROVANE_COMPOSING_AREAS shell)

# Shared precompiled header: the Qt headers nearly every file includes.
set(MEROVANE_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QVariant>
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QJsonDocument> <QtCore/QJsonObject>
  <QtCore/QJsonArray> <QtCore/QCborValue> <QtCore/QCborMap> <QtCore/QCborArray>
  <QtCore/QTimer> <QtCore/QDebug> <QtWidgets/QWidget>
  <coroutine> <exception> <functional> <memory> <optional> <string> <vector> <variant>)

# Lists the .cpp files below DIR, leaving out files that only build on Windows (*_win.cpp).
function(merovane_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER found EXCLUDE REGEX "_win\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

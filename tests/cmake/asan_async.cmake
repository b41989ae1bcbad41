# test_async_asan: the async core and the observables with their tests, built a second time with
# AddressSanitizer and UndefinedBehaviorSanitizer. Coroutine frames are freed from unusual places
# (inside a destroyed() signal, at a final suspension, when a test gives up), so every use after
# free or leak of a frame must fail loudly. It compiles the few sources it needs directly rather
# than linking the `app` library, which keeps it cheap to build and independent of the rest.
# A sanitizer build (MEROVANE_SANITIZE) checks these tests in test_unit_async already.
if(MEROVANE_SANITIZE)
  return()
endif()
set(ASAN_ASYNC_SOURCES_DIR ${CMAKE_SOURCE_DIR}/app)
file(GLOB asan_async_app_sources CONFIGURE_DEPENDS
  ${ASAN_ASYNC_SOURCES_DIR}/async/*.cpp ${ASAN_ASYNC_SOURCES_DIR}/async/*.h
  ${ASAN_ASYNC_SOURCES_DIR}/base/value_notifier.h ${ASAN_ASYNC_SOURCES_DIR}/base/change_notifier.h
  ${ASAN_ASYNC_SOURCES_DIR}/remote/reply_awaiter.cpp ${ASAN_ASYNC_SOURCES_DIR}/remote/reply_awaiter.h)
file(GLOB asan_async_test_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/async/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/unit/async/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/unit/base/observables/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/unit/base/observables/*.h)

add_executable(test_async_asan
  ${asan_async_app_sources} ${asan_async_test_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/common/test_main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/common/run_task.h)
target_include_directories(test_async_asan PRIVATE ${ASAN_ASYNC_SOURCES_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
# The shared main draws screens in the application's theme, which this program does not compile.
target_compile_definitions(test_async_asan PRIVATE MEROVANE_TESTS_WITHOUT_THEME)
target_compile_options(test_async_asan PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
target_link_options(test_async_asan PRIVATE -fsanitize=address,undefined)
target_link_libraries(test_async_asan PRIVATE
  Qt6::Core Qt6::Network Qt6::Concurrent Qt6::Widgets Qt6::Test GTest::gtest)
# Leak detection stays on (no ASAN_OPTIONS=detect_leaks=0): Qt's own start-up allocations do not
# trip it, and a coroutine frame that is never freed is exactly what this program must report.
add_test(NAME test_async_asan COMMAND test_async_asan)
set_tests_properties(test_async_asan PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  LABELS unit
  TIMEOUT 600)

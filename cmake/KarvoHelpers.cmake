# karvo_add_library(NAME SOURCES... [LIBS ...])
#   A static layer library, position independent so the module can link it.
#   LIBS are the layers (and Qt modules) it may use (docs/layers.md).
function(karvo_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# karvo_add_test(NAME SOURCES... [LIBS ...] [DATABASE] [LABELS ...] [TIMEOUT s])
#   A Qt Test executable registered with CTest. Runs offscreen. DATABASE makes
#   it need the private PostgreSQL cluster that the "database" fixture starts;
#   the test reads the connection values from KARVO_TEST_ENV. Every test is
#   labelled with its folder under tests/ (ctest -L reporting), besides LABELS.
function(karvo_add_test name)
  cmake_parse_arguments(A "DATABASE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "QT_QPA_PLATFORM=offscreen" "KARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "KARVO_BINARY_DIR=${PROJECT_BINARY_DIR}"
          "KARVO_TEST_ENV=${PROJECT_BINARY_DIR}/testdb/connection.env"
          "ASAN_OPTIONS=detect_leaks=0")
  if(TARGET karvo_r14)
    list(APPEND env "KARVO_MODULE=$<TARGET_FILE:karvo_r14>")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # Qt Test stops a test function after five minutes of its own; a test given
  # a longer CTest limit gets the same limit per function (a busy machine).
  math(EXPR function_ms "${A_TIMEOUT} * 1000")
  list(APPEND env "QTEST_FUNCTION_TIMEOUT=${function_ms}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${A_TIMEOUT})
  if(A_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED database)
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set_tests_properties(${name} PROPERTIES LABELS "${folder};${A_LABELS}")
endfunction()

# karvo_version_info(TARGET DESCRIPTION)
#   The project's version for TARGET: its header karvo_version.h, and on
#   Windows a VERSIONINFO resource (product, description, version,
#   copyright). DESCRIPTION is CP1252 text, non-ASCII letters as octal
#   escapes ("\\347" for c cedilla).
function(karvo_version_info target description)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(KARVO_RC_FILETYPE VFT_APP)
    set(KARVO_RC_FILE "${target}.exe")
  else()
    set(KARVO_RC_FILETYPE VFT_DLL)
    set(KARVO_RC_FILE "${target}.dll")
  endif()
  set(KARVO_RC_NAME ${target})
  set(KARVO_RC_DESCRIPTION "${description}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/versioninfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()

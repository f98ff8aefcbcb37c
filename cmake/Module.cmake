# quizbolt_module(NAME DEPS ...): the library of one folder under src/, from every .cpp in it and
# its subfolders, except those of a subfolder with a CMakeLists.txt of its own (an executable of
# the module). The order of the modules is checked by scripts/check_includes.py.
function(quizbolt_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# quizbolt_test_suite(NAME DEPS ...): one GoogleTest executable from tests/<folder>/*.cpp; its
# tests carry the folder as their label, so `ctest -L <folder>` runs one area.
function(quizbolt_test_suite name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} quizbolt_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # The discovery splits list-valued properties, so the environment (three entries) is set by a
  # script that runs after the discovered tests are known. LANGUAGE keeps the games the tests
  # start in Chinese whatever the locale of the machine.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
  file(WRITE ${env_script}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS ${folder} ENVIRONMENT\n"
    "    \"QUIZBOLT_RESOURCES=${PROJECT_SOURCE_DIR}/resources;QUIZBOLT_BIN=${PROJECT_BINARY_DIR};LANGUAGE=zh\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()

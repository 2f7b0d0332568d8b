# eyk_library(NAME DEPS...): one static library per source folder, made of every .cpp/.h in it
# (main.cpp excluded). A folder that has no sources yet gives an interface library.
function(eyk_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.(cpp|c)$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# eyk_test(NAME DEPS...): one GoogleTest program of every .cpp in the current folder, run by CTest
# headless (offscreen Qt platform) with HOME and XDG folders pointed at a scratch folder.
function(eyk_test name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest Qt6::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE EYK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                             EYK_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${name})
  set(_scratch ${CMAKE_BINARY_DIR}/testhome/${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${_scratch};XDG_CONFIG_HOME=${_scratch}/.config;XDG_DATA_HOME=${_scratch}/.local/share;XDG_DOCUMENTS_DIR=${_scratch}/Documents;XDG_RUNTIME_DIR=${_scratch}/run;LC_ALL=C.UTF-8")
  file(MAKE_DIRECTORY ${_scratch}/Documents ${_scratch}/.config ${_scratch}/run)
  file(CHMOD ${_scratch}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

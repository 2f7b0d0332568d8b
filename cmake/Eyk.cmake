# eyk_include_root(FOLDER OUT): the include folder a library of FOLDER offers, set in OUT. It lies in
# the build tree and holds one link, FOLDER, to the source folder of that name; so whoever links the
# library finds "FOLDER/X.h", and a library sees only the folders of what it links (and its own),
# never the whole source tree.
function(eyk_include_root folder out)
  set(_root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${_root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${_root}/${folder} SYMBOLIC)
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

# eyk_library(NAME DEPS...): one static library per source folder, made of every .cpp/.h in it. A
# folder that has no sources yet gives an interface library. Its include folder is the folder's own
# root (eyk_include_root); the DEPS bring theirs.
function(eyk_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  eyk_include_root(${_folder} _root)
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.(cpp|c)$")
  if(_cpp)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${_root})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_root})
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
  # Tests may include anything: the whole tree, and the headers of the folder they test by bare name.
  file(RELATIVE_PATH _tested ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${_tested})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/${_tested})
  endif()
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

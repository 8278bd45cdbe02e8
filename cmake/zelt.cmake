# zelt_library(name DEPS libs... [TEST_DEPS libs...] [PROGRAM exe] [EXCLUDE regex]):
# a static library of every *.cc in the folder that is not a *_test.cc (nor
# matches EXCLUDE, for sources another library of the folder takes), and, when
# tests are on, one test program <name>_tests of every *_test.cc in the
# folder.  With PROGRAM, main.cc stays out of the library and becomes the
# executable `exe` linked with it.
function(zelt_library name)
  cmake_parse_arguments(Z "" "PROGRAM;EXCLUDE" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  set(_src)
  set(_tst)
  foreach(f ${_all})
    if(f MATCHES "_test\\.cc$")
      list(APPEND _tst ${f})
    elseif(Z_EXCLUDE AND f MATCHES "${Z_EXCLUDE}")
      # built by another library of the folder
    elseif(NOT (Z_PROGRAM AND f MATCHES "/main\\.cc$"))
      list(APPEND _src ${f})
    endif()
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${Z_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${Z_DEPS})
  endif()
  if(Z_PROGRAM)
    zelt_program(${Z_PROGRAM} main.cc DEPS ${name} ${Z_DEPS})
  endif()
  if(ZELT_BUILD_TESTS AND _tst)
    add_executable(${name}_tests ${_tst})
    target_link_libraries(${name}_tests PRIVATE ${name} ${Z_TEST_DEPS} GTest::gtest_main)
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "ZELT_BIN=${CMAKE_BINARY_DIR}/bin;ZELT_SOURCE=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# zelt_program(name sources... DEPS libs...): one executable of the system.
function(zelt_program name)
  cmake_parse_arguments(Z "" "" "DEPS" ${ARGN})
  add_executable(${name} ${Z_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${Z_DEPS})
  add_dependencies(zelt_all_programs ${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  zelt_manual_page(${name})
endfunction()

# zelt_manual_page(name): man/man1/<name>.1 in the build folder, made by
# help2man from the program's --help and --version, with the hand-written
# sections of docs/man/<name>.h2m (name line, description, files, see
# also) when that file exists; installed under share/man/man1.
function(zelt_manual_page name)
  if(NOT ZELT_MANUAL_PAGES)
    return()
  endif()
  set(_out ${CMAKE_BINARY_DIR}/man/man1/${name}.1)
  set(_inc ${PROJECT_SOURCE_DIR}/docs/man/${name}.h2m)
  set(_args --no-info --section=1 "--manual=ZELT for Linux")
  set(_deps ${name})
  if(EXISTS ${_inc})
    list(APPEND _args --include=${_inc})
    list(APPEND _deps ${_inc})
  else()
    list(APPEND _args --include=${PROJECT_SOURCE_DIR}/docs/man/common.h2m)
    list(APPEND _deps ${PROJECT_SOURCE_DIR}/docs/man/common.h2m)
  endif()
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/man1
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${HELP2MAN} ${_args} -o ${_out} $<TARGET_FILE:${name}>
    DEPENDS ${_deps}
    COMMENT "Manual page of ${name}"
    VERBATIM)
  add_custom_target(${name}_manual ALL DEPENDS ${_out})
  install(FILES ${_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(zelt_add_subfolders)
  file(GLOB _subs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(d ${_subs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

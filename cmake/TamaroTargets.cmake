# One static library per source folder: every .cpp directly in the folder belongs to it. The
# windows of a subsystem sit in its window/ folder, a library of their own on top of the
# subsystem's plain library.
function(tamaro_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# One GoogleTest binary per library: every .cpp in the test folder.
function(tamaro_tests name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest)
  set(sanitizer_environment)
  if(TAMARO_SANITIZE)
    # Leaks inside system libraries (fontconfig's caches) are no finding of ours; the file
    # names those libraries alone, so a leak of our own code still fails its test. Appended,
    # so that options the caller sets in LSAN_OPTIONS stay in force.
    set(sanitizer_environment ENVIRONMENT_MODIFICATION
        "LSAN_OPTIONS=string_append::suppressions='${PROJECT_SOURCE_DIR}/cmake/lsan-system.supp'")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${sanitizer_environment}
    DISCOVERY_TIMEOUT 60)
endfunction()

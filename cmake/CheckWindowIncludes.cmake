# The windows of a subsystem live in its window/ folder and sit on top of the rest of it: no
# file of the subsystem outside window/ (sources and the tests of its plain libraries) includes
# a header from there. Lists every such #include line and fails when there is one.
#   cmake -DROOT=<source tree> -P CheckWindowIncludes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree) is not set")
endif()

set(found "")
file(GLOB subsystems LIST_DIRECTORIES true "${ROOT}/src/*")
foreach(subsystem IN LISTS subsystems)
  if(NOT IS_DIRECTORY "${subsystem}/window")
    continue()
  endif()
  get_filename_component(name "${subsystem}" NAME)
  file(GLOB_RECURSE files
    "${subsystem}/*.h" "${subsystem}/*.cpp"
    "${ROOT}/tests/${name}/*.h" "${ROOT}/tests/${name}/*.cpp")
  foreach(path IN LISTS files)
    file(RELATIVE_PATH relative "${ROOT}" "${path}")
    if(relative MATCHES "(^|/)window/")
      continue()
    endif()
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${name}/|\\.\\./)*window/")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      list(APPEND found "${relative}: ${line}")
    endforeach()
  endforeach()
endforeach()

if(found)
  list(LENGTH found count)
  foreach(line IN LISTS found)
    message(NOTICE "${line}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) of a window header from outside window/ (listed above)")
endif()
message(STATUS "No file outside a window/ folder includes a header from its subsystem's window/ folder.")

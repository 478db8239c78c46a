# Each public header compiles on its own, warnings as errors, as C++11, C++17 and C++20; the
# headers a C program includes compile as C11 too. One tiny translation unit per header and
# language standard, generated into the build tree.
set(kvt_c_headers kvt_types.h kvt_records.h kvt_requests.h kvt_result_codes.h kvt_c_api.h)
file(GLOB kvt_public_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/kvt/*.h)
set(kvt_standalone_dir ${CMAKE_CURRENT_BINARY_DIR}/standalone_headers)

function(kvt_standalone_header header language standard)
  string(REPLACE ".h" "" stem ${header})
  if(language STREQUAL "C")
    set(source ${kvt_standalone_dir}/${stem}_c${standard}.c)
  else()
    set(source ${kvt_standalone_dir}/${stem}_cxx${standard}.cpp)
  endif()
  # Included twice: the guard must hold.
  file(CONFIGURE OUTPUT ${source}
       CONTENT "#include <kvt/${header}>\n#include <kvt/${header}>\n")
  set(target kvt_standalone_${stem}_${language}${standard})
  add_library(${target} OBJECT ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  set_target_properties(${target} PROPERTIES ${language}_STANDARD ${standard}
                        ${language}_STANDARD_REQUIRED ON ${language}_EXTENSIONS OFF)
  if(TARGET headers_tests)
    add_dependencies(headers_tests ${target})
  endif()
endfunction()

foreach(path ${kvt_public_headers})
  get_filename_component(header ${path} NAME)
  foreach(standard 11 17 20)
    kvt_standalone_header(${header} CXX ${standard})
  endforeach()
  if(header IN_LIST kvt_c_headers)
    kvt_standalone_header(${header} C 11)
  endif()
endforeach()

# The request samples compiled as C for the header tests, and the internal callback adapter
# compiled on its own as the library compiles it (the public headers are checked beside it).
if(TARGET headers_tests)
  target_sources(headers_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/api_request_samples.c)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/api_request_samples.c PROPERTIES
                              COMPILE_OPTIONS "-Wpedantic;-std=c11")

  set(kvt_adapter_source ${CMAKE_CURRENT_BINARY_DIR}/standalone_headers/kvt_spi_adapter.cpp)
  file(CONFIGURE OUTPUT ${kvt_adapter_source}
       CONTENT "#include \"mirror/kvt_spi_adapter.h\"\n#include \"mirror/kvt_spi_adapter.h\"\n")
  add_library(kvt_standalone_kvt_spi_adapter OBJECT ${kvt_adapter_source})
  target_link_libraries(kvt_standalone_kvt_spi_adapter PRIVATE kvt_deps)
  target_compile_options(kvt_standalone_kvt_spi_adapter PRIVATE -Wpedantic)
  add_dependencies(headers_tests kvt_standalone_kvt_spi_adapter)
endif()

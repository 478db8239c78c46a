# One object library per folder of src/. The shared library and the tests link the objects
# themselves, never an archive, so that self-registering objects are kept.

add_library(kvt_deps INTERFACE)
target_include_directories(kvt_deps INTERFACE ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kvt_deps INTERFACE OpenSSL::Crypto ZLIB::ZLIB Threads::Threads)

set(KVT_LAYER_OBJECTS "")
set(KVT_LAYERS "")

function(kvt_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp ${CMAKE_SOURCE_DIR}/src/${name}/*.c)
  if(NOT sources)
    return()
  endif()
  add_library(kvt_${name} OBJECT ${sources})
  target_link_libraries(kvt_${name} PUBLIC kvt_deps)
  target_compile_options(kvt_${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wpedantic>)
  set(KVT_LAYER_OBJECTS ${KVT_LAYER_OBJECTS} $<TARGET_OBJECTS:kvt_${name}> PARENT_SCOPE)
  set(KVT_LAYERS ${KVT_LAYERS} kvt_${name} PARENT_SCOPE)
endfunction()

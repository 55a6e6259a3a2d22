# Every program of the tree allocates through jemalloc. It keeps blocks of one
# size together, so a large document's many small objects lie side by side
# and closing it touches far less memory than with the C library's allocator,
# which scatters them among everything else allocated meanwhile: closing an
# import of 20,000 channels takes half the time.
# Sanitizer and fuzz builds keep the sanitizer's own allocator.
if(NOT VANTIC_SANITIZE AND NOT VANTIC_FUZZ)
  set(VANTIC_JEMALLOC ON)
  pkg_check_modules(JEMALLOC REQUIRED IMPORTED_TARGET jemalloc)
  # Before any target is made, so that each program links it ahead of the C
  # library and its malloc is the one every library of the process finds.
  link_libraries(PkgConfig::JEMALLOC)
  # Its settings (zarn's src/base/HeapSettings.cpp, beside the heap calls):
  # nothing calls into that file, so each program is told to take it in.
  add_library(vantic_allocator_settings STATIC
    ${CMAKE_CURRENT_LIST_DIR}/../externals/zarn/src/base/HeapSettings.cpp)
  link_libraries(vantic_allocator_settings)
  add_link_options(LINKER:--undefined=malloc_conf)
  # The way back to the C library's malloc for one run of such a program:
  # preloaded, this library takes malloc, free and operator new ahead of
  # jemalloc and hands them to the C library (the benchmarks' libc runs, the
  # heap's tests). It links neither jemalloc nor the settings itself.
  add_library(vantic_libc_malloc SHARED
    ${CMAKE_CURRENT_LIST_DIR}/../externals/zarn/src/base/HeapLibcMalloc.cpp)
  set_target_properties(vantic_libc_malloc PROPERTIES LINK_LIBRARIES "" LINK_OPTIONS "")
else()
  set(VANTIC_JEMALLOC OFF)
endif()

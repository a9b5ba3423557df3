# Link choices that keep start-up short: most of an empty run is the dynamic
# loader opening libraries and applying relocations, so the C++ runtime and
# libffi go into the executable, unused sections are dropped, and relative
# relocations are packed. The sanitizer build keeps the default linking, which
# its run-time library expects.
if(NOT OVW_SANITIZE)
  target_link_options(ovw PRIVATE -static-libstdc++ -static-libgcc -Wl,--gc-sections -Wl,-O1)
  target_compile_options(ovwlib PRIVATE -ffunction-sections -fdata-sections)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" OVW_HAVE_RELR)
  if(OVW_HAVE_RELR)
    target_link_options(ovw PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  # Debian's libffi-dev ships a position-independent archive for executables like this one.
  find_library(OVW_FFI_ARCHIVE NAMES libffi_pic.a libffi.a)
  if(OVW_FFI_ARCHIVE)
    target_link_libraries(ovw PRIVATE ${OVW_FFI_ARCHIVE})
  endif()
endif()

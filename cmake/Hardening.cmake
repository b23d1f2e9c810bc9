# The hardening of Debian's own packages for every build that is not instrumented: stack protection,
# checked string and memory functions where the compiler optimises, relocations read-only and bound at
# start-up, position-independent programs. Sanitizer and fuzzing builds bring their own instrumentation.
if(NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  # The libraries are compiled as position-independent code (-fPIC) but only ever linked statically
  # into our own programs, so none of their functions can be replaced at run time: saying so lets the
  # compiler inline calls within a library again, which -fPIC alone forbids (a third more instructions
  # for the style reader).
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fno-semantic-interposition VELMORA_HAVE_NO_SEMANTIC_INTERPOSITION)
  if(VELMORA_HAVE_NO_SEMANTIC_INTERPOSITION)
    add_compile_options(-fno-semantic-interposition)
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
endif()

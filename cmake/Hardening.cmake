# The hardening of Debian's own packages for every build that is not instrumented: stack protection,
# checked string and memory functions where the compiler optimises, relocations read-only and bound at
# start-up, position-independent programs. Sanitizer and fuzzing builds bring their own instrumentation.
if(NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro,-z,now)
endif()

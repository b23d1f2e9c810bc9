# Warning and sanitizer flags live here and nowhere else.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local)
endif()

# CI turns warnings into errors, so a new warning cannot land; a developer's build only shows them.
option(VELMORA_WERROR "Treat compiler warnings as errors" OFF)
if(VELMORA_WERROR)
  add_compile_options(-Werror)
endif()

if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELMORA_FUZZ)
  # Core libraries get coverage instrumentation; only the fuzz executables link the libFuzzer driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A layer library: every .cpp of the calling folder, includes rooted at the project top, linked to the
# layers below it. A folder without sources yet gives an interface target so its users still configure.
# OVERRIDDEN_HOOKS: a layer whose virtual hooks every user overrides, so the compiler's guess that a
# call goes to the default (a test and a branch before each call) never pays.
function(velmora_layer name)
  cmake_parse_arguments(arg "OVERRIDDEN_HOOKS" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
    if(arg_OVERRIDDEN_HOOKS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -fno-devirtualize-speculatively)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_DEPENDS})
  endif()
endfunction()

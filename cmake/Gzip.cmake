include_guard(GLOBAL)
# A file compressed as Debian ships manual pages and changelogs (gzip -9n: the same bytes from every build).
function(velmora_gzip source output)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${output}
                     COMMAND gzip -9nc ${source} > ${output}
                     DEPENDS ${source}
                     COMMENT "Compressing ${source}")
endfunction()

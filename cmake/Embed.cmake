# Turns data files into a generated source that exposes each one as a string_view,
# looked up by file name through engine::EmbeddedFile().
function(rumbo_embed target files)
  set(_out ${CMAKE_BINARY_DIR}/generated/EmbeddedFiles.cpp)
  set(_inputs)
  foreach(f ${files})
    list(APPEND _inputs ${f})
  endforeach()
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${_out} "-DFILES=${_inputs}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    DEPENDS ${_inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedGen.cmake
    COMMENT "Embedding data files")
  target_sources(${target} PRIVATE ${_out})
endfunction()

# Where the code a start runs sits in the exe. The system brings an image's code in page by page as it
# first runs (Wine and Linux: the 64 KB around each page), so start-up code spread over the whole of
# .text makes most of the image resident. The linker's own script, taken from the linker in use, is
# given the list of input sections a start runs (src/code_order/<arch>.txt, made by
# scripts/code-order.sh) to lay first in .text, in their usual order. A listed section the code no
# longer has matches nothing; code added since lands where it always did: a stale list costs memory,
# never correctness.

# The script the linker uses when given none.
function(sk_default_link_script out_var)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld OUTPUT_VARIABLE ld OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${ld} --verbose OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
  if(failed OR NOT verbose MATCHES "\n=+\n(.*)\n=+\n")
    message(FATAL_ERROR "no default link script from ${ld} --verbose")
  endif()
  set(${out_var} "${CMAKE_MATCH_1}\n" PARENT_SCOPE)
endfunction()

# Writes `script` to `file` only when it changed (a rewrite would relink every configure) and links
# `target` with it.
function(sk_link_with_script target file script)
  file(WRITE ${file}.new "${script}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
  target_link_options(${target} PRIVATE -Wl,-T,${file})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${file})
endfunction()

set(SK_TEXT_START "KEEP (*(SORT_NONE(.init)))\n")

# The listed sections first in .text. The list: one input-section pattern of the linker's a line,
# "#" lines are comments.
function(sk_code_order target list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  sk_default_link_script(script)
  string(FIND "${script}" "${SK_TEXT_START}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the default link script has no \"${SK_TEXT_START}\" to put the start's code after")
  endif()
  file(STRINGS ${list_file} lines)
  set(first "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*(#|$)")
      string(APPEND first "    ${line}\n")
    endif()
  endforeach()
  string(REPLACE "${SK_TEXT_START}" "${SK_TEXT_START}${first}" script "${script}")
  sk_link_with_script(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}-order.ld "${script}")
endfunction()

# The probe build: every input section of code starts a page of its own in a section .ptext, so the
# pages a start touches name exactly the code it ran (tools/code_order). The exe grows to ~30 MB.
function(sk_code_probe target probe_source)
  sk_default_link_script(script)
  set(code "\\*\\(\\.text\\)[ \t\n]*\\*\\(SORT\\(\\.text\\$\\*\\)\\)[ \t\n]*\\*\\(\\.text\\.\\*\\)[ \t]*\n")
  string(REGEX REPLACE "${code}" "" probe "${script}")
  string(FIND "${probe}" "  .data BLOCK" data)
  if(probe STREQUAL script OR data EQUAL -1)
    message(FATAL_ERROR "the default link script does not lay out .text and .data as expected")
  endif()
  string(REPLACE "  .data BLOCK"
         "  .ptext BLOCK(__section_alignment__) : SUBALIGN(4096)\n  {\n    *(.text)\n    *(SORT(.text$*))\n    *(.text.*)\n  }\n  .data BLOCK"
         probe "${probe}")
  sk_link_with_script(${target} ${CMAKE_CURRENT_BINARY_DIR}/${target}-probe.ld "${probe}")
  target_sources(${target} PRIVATE ${probe_source})
endfunction()

# The DLLs as a user installs them: each small, without debug sections, and
# with a debug link to the file of its debug information beside it, which
# objdump finds and whose checksum it checks, as a debugger does.
#
#   cmake -DOBJDUMP=... -DDLLS=A.DLL;B.DLL -P StrippedDlls.cmake
set(limit 4194304)
list(LENGTH DLLS count)
if(count EQUAL 0)
  message(FATAL_ERROR "No DLLs named")
endif()
foreach(dll ${DLLS})
  file(SIZE ${dll} size)
  if(size GREATER_EQUAL limit)
    message(SEND_ERROR "${dll}: ${size} bytes, not under ${limit}")
  endif()
  execute_process(COMMAND ${OBJDUMP} -h ${dll} OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES " (\\.debug_[a-z_]+) ")
    message(SEND_ERROR "${dll}: carries the debug section ${CMAKE_MATCH_1}")
  endif()
  get_filename_component(folder ${dll} DIRECTORY)
  get_filename_component(file ${dll} NAME)
  # From another folder, so that only the folder of the DLL can hold the file.
  execute_process(COMMAND ${OBJDUMP} --dwarf=links ${dll} WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
                  OUTPUT_VARIABLE links ERROR_VARIABLE warnings)
  string(FIND "${links}" "Found separate debug info file: ${folder}/${file}.debug\n" found)
  if(found EQUAL -1)
    message(SEND_ERROR "${dll}: no debug link to a matching ${file}.debug beside it\n${links}${warnings}")
    continue()
  endif()
  execute_process(COMMAND ${OBJDUMP} -h ${dll}.debug OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  if(NOT sections MATCHES " \\.debug_info ")
    message(SEND_ERROR "${dll}.debug: no debug information")
  endif()
endforeach()
